#include "page/page_arguments.h"

#include "timing/pace_text.h"

namespace tsubahaki::page {
namespace {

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
