#pragma once

#include <cstdint>
#include <string>

#include "console/wait_listener.h"
#include "draw/raster_surface.h"

namespace tsubahaki::draw {

// Keeps a PNG of the picture the player was last waited on: written at every key wait whose
// picture is new, and once more at the end, so the file holds the last picture however the
// program ends.
class SnapshotKeeper final : public console::WaitListener {
public:
    SnapshotKeeper(const RasterSurface& raster, std::string path, console::WaitListener* next = nullptr)
        : raster_(raster), path_(std::move(path)), next_(next) {}

    void aboutToWait() override;
    // Writes the picture unless the file already holds it. False when writing fails.
    bool write();

private:
    const RasterSurface& raster_;
    std::string path_;
    console::WaitListener* next_;
    std::uint64_t writtenPaintCount_ = 0;
    bool written_ = false;
};

}  // namespace tsubahaki::draw
