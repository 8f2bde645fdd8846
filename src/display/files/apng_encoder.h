#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "draw/box.h"

namespace tsubahaki::display {

// Turns a sequence of shown pictures into an animated PNG. The pictures are sampled at a fixed
// frame interval, as a camera would film the screen: a picture shown for less than one interval
// may fall between two frames, one shown longer lasts as many intervals as it covers. Only the
// rectangle that changed since the last frame is stored, each frame deflated as it comes.
class ApngEncoder {
public:
    ApngEncoder(int width, int height, int frameMs);

    // A picture (width x height, RGB rows) shown from now on for durationMs.
    void show(std::span<const std::uint8_t> rgb, int durationMs);

    std::size_t frameCount() const { return frames_.size(); }

    // The whole file; without any frame, nothing.
    std::vector<std::uint8_t> png() const;

private:
    struct Frame {
        draw::Box box;
        int delayMs = 0;
        std::vector<std::uint8_t> deflated;
    };

    // How many frame instants fall while a picture is shown for durationMs from now, then
    // moves the clock on.
    int samplesFor(int durationMs);
    void addFrame(std::span<const std::uint8_t> rgb, int samples);

    int width_;
    int height_;
    int frameMs_;
    std::int64_t nowMs_ = 0;
    std::int64_t nextSampleMs_ = 0;
    std::vector<std::uint8_t> lastFrame_;
    std::vector<Frame> frames_;
};

}  // namespace tsubahaki::display
