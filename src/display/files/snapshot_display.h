#pragma once

#include <cstdint>
#include <string>

#include "display/core/forwarding_display.h"
#include "draw/raster_surface.h"

namespace tsubahaki::display {

// Keeps a PNG of the picture the player was last waited on, in front of another display: written
// at every key wait whose picture is new, and once more at the end, so the file holds the last
// picture however the program ends. Pauses are passed on untouched. The path's links are
// already followed; each picture replaces the file whole.
class SnapshotDisplay final : public ForwardingDisplay {
public:
    SnapshotDisplay(const draw::RasterSurface& raster, std::string path, Display& shown)
        : ForwardingDisplay(shown), raster_(raster), path_(std::move(path)) {}

    // Every other call goes on to the display in front untouched.
    void present(timing::Wait wait, TerminalEvents events) override;
    // False when the picture could not be written.
    bool finish(TerminalEvents events) override;
    // Writes the picture as it stands unless the file already holds it, without a word to the
    // display in front: a run stopped from outside keeps its last picture. False when that fails.
    bool save();

    const std::string& path() const { return path_; }

private:
    const draw::RasterSurface& raster_;
    std::string path_;
    std::uint64_t writtenPaintCount_ = 0;
    bool written_ = false;
};

}  // namespace tsubahaki::display
