#include "display/files/animation_display.h"

#include "display/core/picture_size.h"
#include "display/core/region_rgb.h"

namespace tsubahaki::display {

AnimationDisplay::AnimationDisplay(const draw::RasterSurface& raster, io::OutputFile file, Display& shown,
                                   AnimationPace pace)
    : ForwardingDisplay(shown),
      raster_(raster),
      file_(std::move(file)),
      pace_(pace),
      encoder_(PICTURE_REGION.width(), PICTURE_REGION.height(), pace.frameMs) {}

void AnimationDisplay::present(timing::Wait wait, TerminalEvents events) {
    ForwardingDisplay::present(wait, events);
    film(wait == timing::Wait::Pause ? pace_.pauseMs : pace_.keyWaitMs);
    lastPictureHeld_ = wait == timing::Wait::Key;
}

// The game has ended where its last picture is whole: a replay that ran out finished its tick.
bool AnimationDisplay::finish(TerminalEvents events) {
    const bool shown = ForwardingDisplay::finish(events);
    // The last picture closes the animation, held as at a key wait; one already held there is
    // not held a second time. One filmed for a tick only (a run that ran out in a pause) might
    // fall between two frames.
    if (raster_.paintCount() != filmedPaintCount_ || !lastPictureHeld_) film(pace_.keyWaitMs);
    return writeFile() && shown;
}

// A stop may come in the middle of a tick, with the raster half drawn: the film closes on the
// picture last shown, which every present keeps. Before any was shown the raster is all there is.
bool AnimationDisplay::save() {
    if (picture_.empty()) film(pace_.keyWaitMs);
    else if (!lastPictureHeld_) encoder_.show(picture_, pace_.keyWaitMs);
    return writeFile();
}

// A file that could not be written whole is given up at once: a run stopped from outside dies
// right after, and must leave no half-written file behind.
bool AnimationDisplay::writeFile() {
    const std::vector<std::uint8_t> png = encoder_.png();
    if (png.empty()) failure_ = "nothing was filmed";
    else if (file_.writeAt(png, 0) && file_.commit()) return true;
    else failure_ = file_.failure();
    file_.discard();
    return false;
}

void AnimationDisplay::film(int durationMs) {
    // Before the first drawing there is nothing to film: the greeting stands on the console only.
    if (raster_.paintCount() == 0) return;
    if (picture_.empty() || raster_.paintCount() != filmedPaintCount_) {
        picture_ = regionRgb(raster_.bitmap(), PICTURE_REGION);
        filmedPaintCount_ = raster_.paintCount();
    }
    encoder_.show(picture_, durationMs);
}

}  // namespace tsubahaki::display
