#pragma once

#include <optional>
#include <string>

#include "display/cells/cell_pattern.h"
#include "display/cells/frame_encoder.h"
#include "display/cells/picture_frame.h"
#include "display/core/change_map.h"
#include "display/core/inline_display.h"
#include "text/terminal_columns.h"

namespace tsubahaki::display {

// The picture drawn in the terminal itself, inline below the text already printed: cells of half
// blocks, quadrants or sextants, only the cells that changed, the cursor hidden while the picture
// is live. A resize redraws it at the new size; console text written after it goes on below it.
class CellDisplay final : public InlineDisplay {
public:
    // `window`: the terminal's size (its columns and rows; the cell's pixels do not matter here).
    // A terminal that speaks Shift_JIS, which has no block characters, gets half-block frames
    // whatever the pattern, each cell a coloured space. `ambiguous`: how wide the terminal draws
    // East Asian ambiguous characters, as measured at start-up (in Shift_JIS too): the picture's
    // block characters and the texts' characters keep to it.
    // `bracket`: what each frame goes inside.
    CellDisplay(const draw::RasterSurface& raster, terminal::TerminalChanges& terminal,
                terminal::TerminalOutput& output, ColourMode colours, text::TerminalEncoding encoding,
                text::AmbiguousWidth ambiguous, CellPattern pattern, GeometrySource window,
                FrameBracket bracket = FrameBracket::Synchronized);

private:
    // A frame whose bytes are on their way (the renderer's picture: nothing renders before it is
    // out or lost), with the colours in force once it is out.
    struct FrameInFlight {
        TerminalColours colours;
        // Whether the frame shown is the render before this one, so that only the cells the
        // renderer changed need copying into it.
        bool followsShown;
    };

    int fitToWindow(CellGeometry window) override;
    std::optional<int> shownRows() const override;
    bool shownFitsWindow() const override;
    void startAfresh() override { shown_.reset(); }
    std::optional<Frame> nextFrame(std::string place) override;
    void frameOut() override;
    void frameLost() override;
    // Console text and typing come in the terminal's own colours, not the picture's.
    void beforeTerminalText() override;

    FrameEncoder encoder_;
    // The picture's size at the terminal's size when last fitted.
    PictureSize size_;
    // Which blocks of the raster changed since the last picture rendered, and the renderer that
    // redoes only their cells.
    ChangeTracker changes_{PICTURE_REGION};
    PictureRenderer renderer_;
    // The frame the terminal shows: the last one whose bytes all went out.
    std::optional<CellFrame> shown_;
    // Whether shown_ is the renderer's last picture.
    bool shownIsLastRender_ = false;
    // The colours the terminal has in force after the frame shown; empty when they are its own
    // or unknown.
    TerminalColours shownColours_;
    std::optional<FrameInFlight> inFlight_;
};

}  // namespace tsubahaki::display
