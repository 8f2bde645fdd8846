#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "display/cells/change_map.h"
#include "display/core/inline_display.h"
#include "display/pixels/pixel_encoder.h"
#include "display/pixels/pixel_picture.h"

namespace tsubahaki::display {

// The raster itself in a terminal that shows images, inline below the text already printed as
// the cell display does: pixel for pixel where the window holds the picture region, scaled
// down with its aspect otherwise. The first frame at a place sends the whole picture, later
// frames only the box that changed. What is shown is exactly the raster: its texts are its own
// glyphs.
class PixelDisplay final : public InlineDisplay {
public:
    // The terminal's size in cells and the pixels of one cell.
    using GeometrySource = std::function<CellGeometry()>;

    PixelDisplay(const draw::RasterSurface& raster, terminal::TerminalChanges& terminal,
                 terminal::TerminalOutput& output, std::unique_ptr<PixelEncoder> encoder, GeometrySource geometry);

    // The geometry of the terminal on a descriptor; the cell size from the terminal's own pixel
    // count where it gives one, else `knownCell` (as the terminal answered when asked).
    static GeometrySource geometryOf(int fd, CellGeometry knownCell);

    // The last picture is left whole, as one image, in the place it was drawn.
    bool finish(TerminalEvents events) override;

private:
    bool fitToTerminal() override;
    bool showsPicture() const override { return shown_.has_value(); }
    std::optional<Frame> nextFrame(bool resized, bool resumed) override;
    void frameOut() override;
    void frameLost() override;
    void beforeTerminalText() override { leaveWhole(); }
    // The picture the terminal shows stays there for good: drawn whole where the encoder needs it.
    void leaveWhole();

    // Where the next frame goes; empty when it is the place the terminal shows.
    std::string placePicture(bool resized, bool resumed);
    std::string newPlace();

    std::unique_ptr<PixelEncoder> encoder_;
    GeometrySource geometry_;
    // The picture's layout at the terminal's size when last fitted.
    PixelLayout layout_;
    ChangeTracker tracker_;
    std::optional<ScaledPicture> picture_;
    // The layout of the picture the terminal shows: the last frame whose bytes all went out.
    std::optional<PixelLayout> shown_;
    std::optional<PixelLayout> inFlight_;
};

}  // namespace tsubahaki::display
