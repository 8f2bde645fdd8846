#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tsubahaki::page {

// What the page's script asks of a run: "--replay PATH" (a replay it wrote into the program's
// files) and "--speed FACTOR" (the address's &speed=, read by the terminal's rule).
struct PageArguments {
    std::optional<std::string> replayPath;
    double speed = 1;
};

// The arguments, or nothing with error saying what was refused, in the words the player is shown.
std::optional<PageArguments> parsePageArguments(std::span<const std::string_view> words, std::string& error);

}  // namespace tsubahaki::page
