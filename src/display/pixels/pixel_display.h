#pragma once

#include <memory>
#include <optional>
#include <string>

#include "display/core/change_map.h"
#include "display/core/frame_bracket.h"
#include "display/core/inline_display.h"
#include "display/pixels/pixel_encoder.h"
#include "display/pixels/pixel_picture.h"

namespace tsubahaki::display {

// The raster itself in a terminal that shows images, inline below the text already printed as
// the cell display does: pixel for pixel where the window holds the picture region, scaled
// down with its aspect otherwise. The first frame at a place sends the whole picture, later
// frames only the rectangles that changed. What is shown is exactly the raster: its texts are its own
// glyphs.
class PixelDisplay final : public InlineDisplay {
public:
    // `window`: the terminal's size in cells and the pixels of one cell; `bracket`: what each frame
    // goes inside.
    PixelDisplay(const draw::RasterSurface& raster, terminal::TerminalChanges& terminal,
                 terminal::TerminalOutput& output, std::unique_ptr<PixelEncoder> encoder, GeometrySource window,
                 FrameBracket bracket = FrameBracket::Synchronized);

    // The last picture is left whole, as one image, in the place it was drawn.
    bool finish(TerminalEvents events) override;

private:
    int fitToWindow(CellGeometry window) override;
    std::optional<int> shownRows() const override;
    bool shownFitsWindow() const override { return shown_ == layout_; }
    void startAfresh() override;
    // The images go, and after a resize the whole screen is cleared.
    std::string leavePlace(bool resized) override;
    std::optional<Frame> nextFrame(std::string place) override;
    void frameOut() override;
    void frameLost() override;
    void beforeTerminalText() override { leaveWhole(); }
    // The picture the terminal shows stays there for good: drawn whole where the encoder needs it.
    void leaveWhole();

    std::unique_ptr<PixelEncoder> encoder_;
    FrameBracket bracket_;
    // The picture's layout at the terminal's size when last fitted.
    PixelLayout layout_;
    ChangeTracker tracker_;
    std::optional<ScaledPicture> picture_;
    // The layout of the picture the terminal shows: the last frame whose bytes all went out.
    std::optional<PixelLayout> shown_;
    std::optional<PixelLayout> inFlight_;
};

}  // namespace tsubahaki::display
