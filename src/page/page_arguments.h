#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tsubahaki::page {

// What the page's script asks of a run: "--replay PATH" (a replay it wrote into the program's
// files) and "--speed FACTOR" (the address's &speed=, read by the terminal's rule); for a run with
// the game's server, "--world-seed N" (played online under the server's seed) or "--watch-seed N"
// (a run watched as it is played, its answers fed by the page).
struct PageArguments {
    std::optional<std::string> replayPath;
    double speed = 1;
    std::optional<std::uint32_t> worldSeed;
    std::optional<std::uint32_t> watchSeed;
};

// The arguments, or nothing with error saying what was refused, in the words the player is shown.
std::optional<PageArguments> parsePageArguments(std::span<const std::string_view> words, std::string& error);

}  // namespace tsubahaki::page
