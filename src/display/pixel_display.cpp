#include "display/pixel_display.h"

#include <sys/ioctl.h>

#include "display/inline_reservation.h"
#include "display/picture_frame.h"

namespace tsubahaki::display {
namespace {

constexpr std::string_view BEGIN_UPDATE = "\x1b[?2026h";
constexpr std::string_view END_UPDATE = "\x1b[?2026l";

}  // namespace

PixelDisplay::PixelDisplay(const draw::RasterSurface& raster, console::TerminalChanges& terminal,
                           console::TerminalOutput& output, std::unique_ptr<PixelEncoder> encoder,
                           GeometrySource geometry)
    : raster_(raster),
      terminal_(terminal),
      output_(output),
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
        if (size.ws_xpixel >= size.ws_col && size.ws_ypixel >= size.ws_row) {
            geometry.cellWidth = size.ws_xpixel / size.ws_col;
            geometry.cellHeight = size.ws_ypixel / size.ws_row;
        }
        return geometry;
    };
}

void PixelDisplay::present(console::Wait wait, TerminalEvents events) {
    pending_.resized |= events.resized;
    pending_.resumed |= events.resumed;
    const bool complete = wait == console::Wait::Key;
    if (output_.busy()) {
        settle(complete ? output_.writeAll() : output_.writeNow());
        if (output_.busy()) return;  // this picture is dropped; a later one is diffed against the shown
    }
    if (raster_.paintCount() == 0) return;
    const bool resized = pending_.resized;
    const bool resumed = pending_.resumed;
    // Console text below the picture stays where it is while nothing new was drawn.
    if (textSinceFrame_ && shown_ && raster_.paintCount() == paintCountAtText_ && !resumed) return;
    const PixelLayout layout = pixelLayoutFor(geometry_(), PICTURE_REGION);
    if (layout.isEmpty()) return;  // too small to show anything; the events stay pending
    pending_ = {};
    if (!cursorHidden_) {
        terminal_.sendWithUndo("\x1b[?25l", "\x1b[?25h");
        cursorHidden_ = true;
    }
    startFrame(layout, resized, resumed);
    settle(complete ? output_.writeAll() : output_.writeNow());
}

void PixelDisplay::startFrame(const PixelLayout& layout, bool resized, bool resumed) {
    std::string place = placePicture(layout, resized, resumed);
    const bool whole = !place.empty();
    textSinceFrame_ = false;
    if (!whole && raster_.paintCount() == shownPaintCount_) return;
    if (!picture_ || picture_->image().width != layout.width || picture_->image().height != layout.height) {
        picture_.emplace(PICTURE_REGION, layout.width, layout.height);
        tracker_.forget();
    }
    if (whole) tracker_.forget();
    const draw::Box changed = picture_->update(raster_.bitmap(), tracker_.update(raster_.bitmap()).bounds());
    std::string out = std::string(BEGIN_UPDATE) + place + encoder_->draw(picture_->image(), changed, layout, whole);
    out += END_UPDATE;
    inFlight_ = FrameInFlight{layout, raster_.paintCount()};
    output_.start(std::move(out));
}

void PixelDisplay::settle(FrameOutput::Progress progress) {
    switch (progress) {
        case FrameOutput::Progress::Pending: return;
        case FrameOutput::Progress::Out:
            if (inFlight_) {
                shown_ = inFlight_->layout;
                shownPaintCount_ = inFlight_->paintCount;
            }
            break;
        case FrameOutput::Progress::Lost:
            // What the terminal shows is unknown: the next frame starts a new picture.
            shown_.reset();
            break;
    }
    inFlight_.reset();
}

void PixelDisplay::keepWritingUntil(std::uint32_t endTick) {
    if (output_.busy()) settle(output_.writeUntil(endTick));
}

void PixelDisplay::sendWhole(std::string bytes) {
    settle(output_.writeAll());
    output_.start(std::move(bytes));
    settle(output_.writeAll());
}

std::string PixelDisplay::newPlace(const PixelLayout& layout) {
    encoder_->startAfresh();
    shown_.reset();
    return reservePictureRows(layout.rows, textEndsLine_);
}

std::string PixelDisplay::placePicture(const PixelLayout& layout, bool resized, bool resumed) {
    if (resumed) {
        // The shell wrote below the picture while the game was stopped: start afresh under it.
        textEndsLine_ = false;
        return newPlace(layout);
    }
    if (!shown_ || textSinceFrame_) return newPlace(layout);
    if (*shown_ == layout && !resized) return {};
    std::string out = encoder_->erase() + clearPictureRows(shown_->rows);
    textEndsLine_ = true;
    return out + newPlace(layout);
}

void PixelDisplay::beforeConsoleText() {
    if (raster_.paintCount() != 0 && raster_.paintCount() != shownPaintCount_) present(console::Wait::Key, {});
}

void PixelDisplay::consoleTextWritten(std::string_view bytes) {
    if (bytes.empty()) return;
    settle(output_.writeAll());
    textSinceFrame_ = true;
    paintCountAtText_ = raster_.paintCount();
    textEndsLine_ = bytes.back() == '\n';
}

void PixelDisplay::beginTyping() {
    if (cursorHidden_) sendWhole("\x1b[?25h");
}

void PixelDisplay::endTyping() {
    if (cursorHidden_) sendWhole("\x1b[?25l");
}

}  // namespace tsubahaki::display
