#pragma once

#include <cstdint>
#include <string>

#include "display/core/forwarding_display.h"
#include "display/files/shown_picture.h"
#include "draw/raster_surface.h"

namespace tsubahaki::display {

// Keeps a PNG of the picture the player was last waited on, in front of another display: written
// at every key wait whose picture is new, and once more at the end, so the file holds the last
// picture however the program ends. At every present whose picture is new it keeps a copy of it,
// for a run stopped while the next one is half drawn. The path's links are already followed; each
// picture replaces the file whole.
class SnapshotDisplay final : public ForwardingDisplay {
public:
    SnapshotDisplay(const draw::RasterSurface& raster, std::string path, Display& shown);

    // Every other call goes on to the display in front untouched.
    void present(timing::Wait wait, TerminalEvents events) override;
    // Writes the picture as it stands. False when it could not be written.
    bool finish(TerminalEvents events) override;
    // Writes the picture last shown (the raster as it stands when nothing was painted since, or
    // nothing was shown yet) unless the file already holds it, without a word to the display in
    // front: a run stopped from outside keeps its last whole picture. False when that fails.
    bool save();

    const std::string& path() const { return path_; }
    // Why the last write failed, for the player; empty while none has.
    const std::string& failure() const { return failure_; }

private:
    // The picture the raster held at paintCount, unless the file holds it already.
    bool write(const draw::Bitmap& picture, std::uint64_t paintCount);

    const draw::RasterSurface& raster_;
    std::string path_;
    ShownPicture shown_;
    std::uint64_t writtenPaintCount_ = 0;
    bool written_ = false;
    std::string failure_;
};

}  // namespace tsubahaki::display
