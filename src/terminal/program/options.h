#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "display/cells/cell_pattern.h"

namespace tsubahaki::terminal::program {

// Auto: kitty graphics, else sixel, else cells, as the terminal answers; none without a terminal.
enum class DisplayChoice { Auto, Kitty, Sixel, Cells, None };

struct Options {
    bool help = false;
    bool version = false;
    bool scores = false;  // show the ranking table and play nothing
    DisplayChoice display = DisplayChoice::Auto;
    // The cell picture's pattern when asked for; none: the one the terminal is known to draw best.
    // Unused when the picture is not cells.
    std::optional<display::CellPattern> cells;
    std::optional<std::string> snapshotPath;   // the last picture, written as PNG at the end
    std::optional<std::string> recordPath;     // the replay of this run, written as it goes
    std::optional<std::string> replayPath;     // a replay to play back instead of the keyboard
    bool follow = false;                       // the replay is still being written: wait for more
    std::optional<std::string> animationPath;  // every picture of the run, as an animated PNG
    double speed = 1.0;                        // a replay's pace, times the rules' pace; 0: no waiting
    std::optional<std::string> rankingPath;    // the ranking file, in place of the one the build names
};

// The options the arguments give; nothing, with one line in error saying what was wrong, when
// they are not understood.
std::optional<Options> parseOptions(std::span<const std::string_view> arguments, std::string& error);

// What the player is told of arguments that are not understood: error, then where to learn
// more, two lines in all, so a typo's message stays on the screen.
std::string refusalText(std::string_view error);

std::string usageText();
std::string versionText();

}  // namespace tsubahaki::terminal::program
