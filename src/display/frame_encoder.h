#pragma once

#include <optional>
#include <string>
#include <unordered_map>

#include "console/text_codec.h"
#include "display/cell_frame.h"

namespace tsubahaki::display {

enum class ColourMode { TrueColour, Palette256 };

// The colour mode a terminal announces through COLORTERM and TERM.
ColourMode colourModeFor(const char* colorterm, const char* term);

// The xterm 256-colour palette entry nearest to a colour.
int nearestPaletteIndex(Rgb colour);

// Turns a cell frame into terminal bytes: only the cells that differ from the frame already
// shown, inside a synchronized-update bracket. The cursor starts and ends parked at column 0 of
// the line just below the picture, so console text goes on below it.
class FrameEncoder {
public:
    FrameEncoder(ColourMode colours, console::TerminalEncoding encoding) : colours_(colours), encoding_(encoding) {}

    // shown is the frame on the screen, or nullptr when every cell must be drawn.
    std::string encode(const CellFrame* shown, const CellFrame& next);
    // What an unchanged frame sends: the bracket alone.
    static std::string unchangedFrame();

private:
    struct Writer;

    ColourMode colours_;
    console::TerminalEncoding encoding_;
    std::unordered_map<std::uint16_t, std::string> characters_;  // code-page-932 code -> terminal bytes
};

}  // namespace tsubahaki::display
