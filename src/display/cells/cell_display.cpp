#include "display/cells/cell_display.h"

#include <sys/ioctl.h>

#include "display/core/inline_reservation.h"

namespace tsubahaki::display {
namespace {

constexpr std::string_view RESET_COLOURS = "\x1b[0m";

}  // namespace

CellDisplay::CellDisplay(const draw::RasterSurface& raster, terminal::TerminalChanges& terminal,
                         terminal::TerminalOutput& output, ColourMode colours, text::TerminalEncoding encoding,
                         text::AmbiguousWidth ambiguous, SizeSource terminalSize)
    // However the game ends, the shell gets back its cursor and its own colours.
    : InlineDisplay(raster, terminal, output, "\x1b[?25h\x1b[0m"),
      terminalSize_(std::move(terminalSize)),
      encoder_(colours, encoding, ambiguous) {}

CellDisplay::SizeSource CellDisplay::sizeOf(int fd) {
    return [fd] {
        winsize size{};
        if (ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) return PictureSize{80, 24};
        return PictureSize{size.ws_col, size.ws_row};
    };
}

bool CellDisplay::fitToTerminal() {
    const PictureSize terminalSize = terminalSize_();
    size_ = pictureSizeFor(terminalSize.columns, terminalSize.rows);
    return size_.columns != 0;
}

std::optional<InlineDisplay::Frame> CellDisplay::nextFrame(bool resized, bool resumed) {
    Frame frame{placePicture(resized, resumed)};
    if (!frame.bytes.empty()) {
        // Fresh lines are cleared in the colours in force, which must be the terminal's own. A
        // picture placed afresh is rendered afresh too.
        if (shownColours_ != TerminalColours{}) frame.bytes.insert(0, RESET_COLOURS);
        shownColours_ = {};
        changes_.forget();
    }
    if (shown_ && raster_.paintCount() == shownPaintCount_) {
        frame.bytes += FrameEncoder::unchangedFrame();
        return frame;
    }
    FrameInFlight next{renderer_.render(raster_, size_, changes_.update(raster_.bitmap())), shownColours_};
    frame.bytes += encoder_.encode(shown_ ? &*shown_ : nullptr, next.cells, next.colours);
    frame.newPicture = true;
    inFlight_ = std::move(next);
    return frame;
}

void CellDisplay::frameOut() {
    if (inFlight_) {
        shown_ = std::move(inFlight_->cells);
        shownColours_ = inFlight_->colours;
    }
    inFlight_.reset();
}

void CellDisplay::frameLost() {
    // What the terminal shows is unknown: the next frame draws every cell.
    shown_.reset();
    shownColours_ = {};
    inFlight_.reset();
}

std::string CellDisplay::placePicture(bool resized, bool resumed) {
    if (resumed) {
        // The shell wrote below the picture while the game was stopped: start afresh under it.
        textEndsLine_ = false;
        shown_.reset();
        return reservePictureRows(size_.rows, textEndsLine_);
    }
    if (!shown_ || textSinceFrame_) {
        shown_.reset();
        return reservePictureRows(size_.rows, textEndsLine_);
    }
    const bool sizeChanged = shown_->columns() != size_.frameWidth() || shown_->pictureColumns() != size_.columns ||
                             shown_->rows() != size_.rows;
    if (!sizeChanged && !resized) return {};
    std::string out = clearPictureRows(shown_->rows());
    textEndsLine_ = true;
    shown_.reset();
    return out + reservePictureRows(size_.rows, textEndsLine_);
}

void CellDisplay::beforeTerminalText() {
    finishWriting();
    if (shownColours_ == TerminalColours{}) return;
    sendWhole(std::string(RESET_COLOURS));
    shownColours_ = {};
}

}  // namespace tsubahaki::display
