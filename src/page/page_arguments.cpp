#include "page/page_arguments.h"

#include <charconv>

#include "timing/pace_text.h"

namespace tsubahaki::page {
namespace {

// A seed as the server tells it: plain decimal digits of an unsigned 32-bit number.
std::string takeSeed(std::optional<std::uint32_t>& seed, std::string_view name, std::string_view value) {
    std::uint32_t number = 0;
    const auto [end, failure] = std::from_chars(value.data(), value.data() + value.size(), number);
    if (value.empty() || failure != std::errc{} || end != value.data() + value.size())
        return std::string(name) + " needs a seed from 0 to 4294967295, not " + std::string(value);
    seed = number;
    return {};
}

// Stores one argument's value; an error text when it does not fit.
std::string take(PageArguments& arguments, std::string_view name, std::string_view value) {
    if (name == "--replay") {
        arguments.replayPath = std::string(value);
        return {};
    }
    if (name == "--speed") {
        const auto speed = timing::paceFromText(value);
        if (!speed) return timing::paceRefusal(value);
        arguments.speed = *speed;
        return {};
    }
    if (name == "--world-seed") return takeSeed(arguments.worldSeed, name, value);
    if (name == "--watch-seed") return takeSeed(arguments.watchSeed, name, value);
    return "unknown argument " + std::string(name);
}

}  // namespace

std::optional<PageArguments> parsePageArguments(std::span<const std::string_view> words, std::string& error) {
    PageArguments arguments;
    for (std::size_t i = 0; i < words.size(); i += 2) {
        if (i + 1 >= words.size()) {
            error = "no value after " + std::string(words[i]);
            return std::nullopt;
        }
        error = take(arguments, words[i], words[i + 1]);
        if (!error.empty()) return std::nullopt;
    }
    return arguments;
}

}  // namespace tsubahaki::page
