#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "console/terminal_changes.h"
#include "console/terminal_output.h"
#include "display/change_map.h"
#include "display/display.h"
#include "display/frame_output.h"
#include "display/pixel_encoder.h"
#include "display/pixel_picture.h"
#include "draw/raster_surface.h"

namespace tsubahaki::display {

// The raster itself in a terminal that shows images, inline below the text already printed as
// the cell display does: pixel for pixel where the window holds the picture region, scaled
// down with its aspect otherwise. The first frame at a place sends the whole picture, later
// frames only the box that changed. What is shown is exactly the raster: its texts are its own
// glyphs.
//
// Output works as in the cell display: one frame in flight, written during pauses, frames made
// meanwhile dropped and the next one diffed against what went out; key waits, typing and console
// text wait until it is all out.
class PixelDisplay final : public Display {
public:
    // The terminal's size in cells and the pixels of one cell.
    using GeometrySource = std::function<CellGeometry()>;

    PixelDisplay(const draw::RasterSurface& raster, console::TerminalChanges& terminal,
                 console::TerminalOutput& output, std::unique_ptr<PixelEncoder> encoder, GeometrySource geometry);

    // The geometry of the terminal on a descriptor; the cell size from the terminal's own pixel
    // count where it gives one, else `knownCell` (as the terminal answered when asked).
    static GeometrySource geometryOf(int fd, CellGeometry knownCell);

    void present(console::Wait wait, TerminalEvents events) override;
    void keepWritingUntil(std::uint32_t endTick) override;
    void beforeConsoleText() override;
    void consoleTextWritten(std::string_view bytes) override;
    void beginTyping() override;
    void endTyping() override;

private:
    struct FrameInFlight {
        PixelLayout layout;
        std::uint64_t paintCount = 0;
    };

    void startFrame(const PixelLayout& layout, bool resized, bool resumed);
    void settle(FrameOutput::Progress progress);
    void sendWhole(std::string bytes);
    // Where the next frame goes; empty when it is the place the terminal shows.
    std::string placePicture(const PixelLayout& layout, bool resized, bool resumed);
    std::string newPlace(const PixelLayout& layout);

    const draw::RasterSurface& raster_;
    console::TerminalChanges& terminal_;
    FrameOutput output_;
    std::unique_ptr<PixelEncoder> encoder_;
    GeometrySource geometry_;
    ChangeTracker tracker_;
    std::optional<ScaledPicture> picture_;
    // The layout of the picture the terminal shows: the last frame whose bytes all went out.
    std::optional<PixelLayout> shown_;
    std::uint64_t shownPaintCount_ = 0;
    std::uint64_t paintCountAtText_ = 0;
    std::optional<FrameInFlight> inFlight_;
    bool cursorHidden_ = false;
    bool textSinceFrame_ = false;
    bool textEndsLine_ = true;
    TerminalEvents pending_;
};

}  // namespace tsubahaki::display
