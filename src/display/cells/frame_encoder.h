#pragma once

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "display/cells/cell_form.h"
#include "display/cells/cell_frame.h"
#include "display/cells/cell_pattern.h"
#include "display/core/frame_bracket.h"
#include "text/terminal_columns.h"
#include "text/text_codec.h"

namespace tsubahaki::display {

enum class ColourMode { TrueColour, Palette256 };

// The colour mode a terminal announces through COLORTERM and TERM.
ColourMode colourModeFor(const char* colorterm, const char* term);

// The xterm 256-colour palette entry nearest to a colour.
int nearestPaletteIndex(draw::Colour colour);

// Turns a cell frame into terminal bytes: only the cells that differ from the frame already
// shown, inside a synchronized-update bracket where the terminal has one. The cursor starts and
// ends parked at column 0 of the line just below the picture, so console text goes on below it.
// Picture cells are written
// in the frame's pattern: half blocks where the terminal draws them one cell wide, else plain
// coloured spaces; quadrants or sextants, never an ambiguous one where the terminal draws those
// two wide (the frame is fitted so). Where the terminal speaks Shift_JIS they are coloured spaces,
// of half-block frames. A text's character takes its cell, or its cell and the tail cell after it,
// as the layout measured it for the terminal (text_layout.h), in UTF-8 or in Shift_JIS. Either way
// every character written moves the cursor as far as the encoder believes.
class FrameEncoder {
public:
    FrameEncoder(ColourMode colours, text::TerminalEncoding encoding,
                 text::AmbiguousWidth ambiguous = text::AmbiguousWidth::Narrow,
                 CellPattern pattern = CellPattern::Half, FrameBracket bracket = FrameBracket::Synchronized);

    // shown is the frame on the screen, or nullptr when every cell must be drawn on fresh, cleared
    // rows (where blank cells need nothing). The colours go back to the terminal's own at the end.
    std::string encode(const CellFrame* shown, const CellFrame& next);
    // The same, starting with the colours the terminal has in force and leaving the last ones in
    // force, so that the next frame need not set them again: colours becomes what the terminal
    // has after the bytes. Whoever writes text after it resets the colours first.
    std::string encode(const CellFrame* shown, const CellFrame& next, TerminalColours& colours);
    // What an unchanged frame sends: the bracket alone (nothing without one).
    std::string unchangedFrame() const;

private:
    struct Writer;

    ColourMode colours_;
    text::TerminalEncoding encoding_;
    text::AmbiguousWidth ambiguous_;
    CellPattern pattern_;
    FrameBracket bracket_;
    std::vector<std::string> blocks_;  // a mask's block character in UTF-8, by mask
    std::unordered_map<std::uint16_t, std::string> characters_;  // code-page-932 code -> terminal bytes
};

}  // namespace tsubahaki::display
