#include "page/world_board.h"

#include <charconv>

namespace tsubahaki::page {
namespace {

// The next line of text, moved past; the rest has no line end.
std::string_view takeLine(std::string_view& text) {
    const auto end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    return line;
}

template <typename Number>
std::optional<Number> numberOf(std::string_view digits) {
    Number value{};
    const auto [end, failure] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (failure != std::errc{} || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}

std::optional<WorldEntry> entryOf(std::string_view line) {
    const auto tab = line.rfind('\t');
    if (tab == std::string_view::npos) return std::nullopt;
    const auto pay = numberOf<std::int32_t>(line.substr(tab + 1));
    if (!pay) return std::nullopt;
    return WorldEntry{std::string(line.substr(0, tab)), *pay};
}

}  // namespace

std::vector<WorldEntry> parseWorldEntries(std::string_view lines) {
    std::vector<WorldEntry> entries;
    while (!lines.empty()) {
        if (const auto entry = entryOf(takeLine(lines))) entries.push_back(*entry);
    }
    return entries;
}

std::optional<WorldPlacing> parseWorldPlacing(std::string_view lines) {
    const auto place = numberOf<std::size_t>(takeLine(lines));
    if (!place) return std::nullopt;
    WorldPlacing placing;
    if (*place > 0) placing.place = *place - 1;
    placing.reason = std::string(takeLine(lines));
    placing.top = parseWorldEntries(lines);
    return placing;
}

}  // namespace tsubahaki::page
