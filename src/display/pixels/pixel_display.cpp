#include "display/pixels/pixel_display.h"

#include <sys/ioctl.h>

#include "display/cells/picture_frame.h"
#include "display/core/inline_reservation.h"

namespace tsubahaki::display {
namespace {

constexpr std::string_view BEGIN_UPDATE = "\x1b[?2026h";
constexpr std::string_view END_UPDATE = "\x1b[?2026l";
// Home, then erase to the end of the screen.
constexpr std::string_view CLEAR_SCREEN = "\x1b[H\x1b[J";

}  // namespace

PixelDisplay::PixelDisplay(const draw::RasterSurface& raster, terminal::TerminalChanges& terminal,
                           terminal::TerminalOutput& output, std::unique_ptr<PixelEncoder> encoder,
                           GeometrySource geometry)
    : InlineDisplay(raster, terminal, output, "\x1b[?25h"),
      encoder_(std::move(encoder)),
      geometry_(std::move(geometry)),
      tracker_(PICTURE_REGION) {}

PixelDisplay::GeometrySource PixelDisplay::geometryOf(int fd, CellGeometry knownCell) {
    return [fd, knownCell] {
        winsize size{};
        if (ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) {
            return CellGeometry{80, 24, knownCell.cellWidth, knownCell.cellHeight};
        }
        CellGeometry geometry{size.ws_col, size.ws_row, knownCell.cellWidth, knownCell.cellHeight};
        const CellGeometry counted{0, 0, size.ws_xpixel / size.ws_col, size.ws_ypixel / size.ws_row};
        // A pixel count that makes a cell of no terminal's size is not believed.
        if (counted.cellWidth >= 1 && counted.cellHeight >= 1 && counted.cellWidth <= LARGEST_CELL_PIXELS &&
            counted.cellHeight <= LARGEST_CELL_PIXELS) {
            geometry.cellWidth = counted.cellWidth;
            geometry.cellHeight = counted.cellHeight;
        }
        return geometry;
    };
}

bool PixelDisplay::fitToTerminal() {
    layout_ = pixelLayoutFor(geometry_(), PICTURE_REGION, encoder_->largestImage());
    return !layout_.isEmpty();
}

std::optional<InlineDisplay::Frame> PixelDisplay::nextFrame(bool resized, bool resumed) {
    std::string place = placePicture(resized, resumed);
    const bool whole = !place.empty();
    if (!whole && raster_.paintCount() == shownPaintCount_) return std::nullopt;
    if (!picture_ || !picture_->fits(layout_)) {
        picture_.emplace(PICTURE_REGION, layout_.width, layout_.height, layout_.scale);
        tracker_.forget();
    }
    if (whole) tracker_.forget();
    const draw::Box changed = picture_->update(raster_.bitmap(), tracker_.update(raster_.bitmap()).bounds());
    std::string out = std::string(BEGIN_UPDATE) + place + encoder_->draw(picture_->image(), changed, layout_, whole);
    out += END_UPDATE;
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
    if (!bytes.empty()) sendWhole(std::string(BEGIN_UPDATE) + bytes + std::string(END_UPDATE));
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

std::string PixelDisplay::newPlace() {
    encoder_->startAfresh();
    shown_.reset();
    return reservePictureRows(layout_.rows, textEndsLine_);
}

std::string PixelDisplay::placePicture(bool resized, bool resumed) {
    if (resumed) {
        // The shell wrote below the picture while the game was stopped: start afresh under it.
        textEndsLine_ = false;
        return newPlace();
    }
    if (!shown_ || textSinceFrame_) return newPlace();
    if (*shown_ == layout_ && !resized) return {};
    // A terminal rearranges its lines when the window changes (rows go into the history or come
    // back from it, a cursor saved inside a frame comes back elsewhere), so the old picture may no
    // longer stand right above the cursor: the whole screen is cleared and the picture starts at
    // its top. Lines already in the history stay as they are.
    std::string out = encoder_->erase() + (resized ? std::string(CLEAR_SCREEN) : clearPictureRows(shown_->rows));
    textEndsLine_ = true;
    return out + newPlace();
}

}  // namespace tsubahaki::display
