#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "display/core/forwarding_display.h"
#include "display/files/apng_encoder.h"
#include "draw/raster_surface.h"
#include "io/output_file.h"

namespace tsubahaki::display {

// How long each wait lasts in the animation, and how often it is filmed.
struct AnimationPace {
    int pauseMs = 10;      // a tick of the shift: a pause of more than 9 ms on a 1-ms clock
    int keyWaitMs = 2000;  // long enough to read the title's lines and the ending
    int frameMs = 20;      // 50 frames a second: a frame every second tick
};

// Films the picture in front of another display: every present is a wait during which the
// picture stands, so the animation shows each finished picture for as long as the game waits
// on it, once for each wait however often it wakes. The file, opened before the game starts,
// is written when the run finishes and only then takes the place of what its path held.
class AnimationDisplay final : public ForwardingDisplay {
public:
    AnimationDisplay(const draw::RasterSurface& raster, io::OutputFile file, Display& shown,
                     AnimationPace pace = AnimationPace{});

    // Every other call goes on to the display in front untouched. The picture already stands for
    // a wait woken up again (presentAgain): that redraws the terminal, not the film.
    void present(timing::Wait wait, TerminalEvents events) override;
    // Closes the animation with the picture as it stands and puts the file in place. False when
    // the animation could not be written; the new file is then gone, and the path keeps what it held.
    bool finish(TerminalEvents events) override;
    // Closes the animation with the picture last shown and puts the file in place, without a
    // word to the display in front: a run stopped from outside keeps what it showed, never a
    // picture half drawn. False when the file could not be written. Nothing is filmed after.
    bool save();

    std::size_t frameCount() const { return encoder_.frameCount(); }
    // Why the file could not be written, for the player; empty while it has not failed.
    const std::string& failure() const { return failure_; }

private:
    // The picture as it stands, shown for durationMs.
    void film(int durationMs);
    bool writeFile();

    const draw::RasterSurface& raster_;
    io::OutputFile file_;
    AnimationPace pace_;
    ApngEncoder encoder_;
    std::vector<std::uint8_t> picture_;
    std::uint64_t filmedPaintCount_ = 0;
    bool lastPictureHeld_ = false;  // the last present was a key wait
    std::string failure_;
};

}  // namespace tsubahaki::display
