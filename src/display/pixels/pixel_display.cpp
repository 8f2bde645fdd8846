#include "display/pixels/pixel_display.h"

#include "display/core/inline_reservation.h"
#include "display/core/picture_size.h"

#include "terminal/control_sequences.h"

namespace tsubahaki::display {

PixelDisplay::PixelDisplay(const draw::RasterSurface& raster, terminal::TerminalChanges& terminal,
                           terminal::TerminalOutput& output, std::unique_ptr<PixelEncoder> encoder,
                           GeometrySource window, FrameBracket bracket)
    : InlineDisplay(raster, terminal, output, std::string(terminal::SHOW_CURSOR), std::move(window)),
      encoder_(std::move(encoder)),
      bracket_(bracket),
      tracker_(PICTURE_REGION) {}

int PixelDisplay::fitToWindow(CellGeometry window) {
    layout_ = pixelLayoutFor(window, PICTURE_REGION, encoder_->largestImage(), encoder_->heightStep());
    return layout_.isEmpty() ? 0 : layout_.rows;
}

std::optional<int> PixelDisplay::shownRows() const {
    if (!shown_) return std::nullopt;
    return shown_->rows;
}

std::optional<InlineDisplay::Frame> PixelDisplay::nextFrame(std::string place) {
    const bool whole = !place.empty();
    if (!whole && !drawnSinceShown()) return std::nullopt;
    if (!picture_ || !picture_->fits(layout_)) {
        picture_.emplace(PICTURE_REGION, layout_.width, layout_.height, layout_.scale);
        tracker_.forget();
    }
    if (whole) tracker_.forget();
    // The changed rectangles, not the box around them: two figures far apart cost their own
    // pixels, not the field between them. The encoder joins those worth joining.
    const std::vector<draw::Box> changed =
        picture_->update(raster().bitmap(), tracker_.update(raster()).rectangles());
    std::string out = bracketed(bracket_, place + encoder_->draw(picture_->image(), changed, layout_, whole));
    inFlight_ = layout_;
    return Frame{std::move(out), true};
}

bool PixelDisplay::finish(TerminalEvents events) {
    present(timing::Wait::Key, events);
    leaveWhole();
    return true;
}

void PixelDisplay::leaveWhole() {
    finishWriting();
    if (!shown_ || !picture_ || !picture_->fits(*shown_)) return;
    const std::string bytes = encoder_->settle(picture_->image(), *shown_);
    if (!bytes.empty()) sendWhole(bracketed(bracket_, bytes));
}

void PixelDisplay::frameOut() {
    if (inFlight_) shown_ = inFlight_;
    inFlight_.reset();
}

void PixelDisplay::frameLost() {
    // What the terminal shows is unknown: the next frame starts a new picture.
    shown_.reset();
    inFlight_.reset();
}

void PixelDisplay::startAfresh() {
    encoder_->startAfresh();
    shown_.reset();
}

// A terminal rearranges its lines when the window changes (rows go into the history or come back
// from it, a cursor saved inside a frame comes back elsewhere), so the old picture may no longer
// stand right above the cursor: the whole screen is cleared and the picture starts at its top.
// Lines already in the history stay as they are.
std::string PixelDisplay::leavePlace(bool resized) {
    return encoder_->erase() + (resized ? std::string(terminal::CLEAR_SCREEN) : InlineDisplay::leavePlace(resized));
}

}  // namespace tsubahaki::display
