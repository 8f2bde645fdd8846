#include "display/cell_display.h"

#include <sys/ioctl.h>

#include "display/inline_reservation.h"

namespace tsubahaki::display {
namespace {

constexpr std::string_view RESET_COLOURS = "\x1b[0m";

}  // namespace

CellDisplay::CellDisplay(const draw::RasterSurface& raster, console::TerminalChanges& terminal,
                         console::TerminalOutput& output, ColourMode colours, console::TerminalEncoding encoding,
                         SizeSource terminalSize)
    : raster_(raster),
      terminal_(terminal),
      output_(output),
      terminalSize_(std::move(terminalSize)),
      encoder_(colours, encoding) {}

CellDisplay::SizeSource CellDisplay::sizeOf(int fd) {
    return [fd] {
        winsize size{};
        if (ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) return PictureSize{80, 24};
        return PictureSize{size.ws_col, size.ws_row};
    };
}

std::string CellDisplay::reserve(int rows) { return reservePictureRows(rows, textEndsLine_); }

std::string CellDisplay::clearShownPicture() const { return shown_ ? clearPictureRows(shown_->rows()) : std::string(); }

void CellDisplay::present(console::Wait wait, TerminalEvents events) {
    pending_.resized |= events.resized;
    pending_.resumed |= events.resumed;
    const bool complete = wait == console::Wait::Key;
    if (output_.busy()) {
        settle(complete ? output_.writeAll() : output_.writeNow());
        if (output_.busy()) return;  // this picture is dropped; a later one is diffed against the shown
    }
    if (raster_.paintCount() == 0) return;  // nothing drawn yet: the console text stays as it is
    const bool resized = pending_.resized;
    const bool resumed = pending_.resumed;
    // Console text went out below the picture and nothing was drawn since that text: the text
    // stays where it is, even when the picture it follows was drawn after the last frame shown
    // (waits answered by keys already queued show nothing).
    if (textSinceFrame_ && shown_ && raster_.paintCount() == paintCountAtText_ && !resumed) return;
    const PictureSize terminalSize = terminalSize_();
    const PictureSize size = pictureSizeFor(terminalSize.columns, terminalSize.rows);
    if (size.columns == 0) return;  // too small to show anything; the events stay pending
    pending_ = {};
    if (!cursorHidden_) {
        // However the game ends, the shell gets back its cursor and its own colours.
        terminal_.sendWithUndo("\x1b[?25l", "\x1b[?25h\x1b[0m");
        cursorHidden_ = true;
    }
    startFrame(size, resized, resumed);
    settle(complete ? output_.writeAll() : output_.writeNow());
}

void CellDisplay::startFrame(PictureSize size, bool resized, bool resumed) {
    std::string out = placePicture(size, resized, resumed);
    if (!out.empty()) {
        // Fresh lines are cleared in the colours in force, which must be the terminal's own. A
        // picture placed afresh is rendered afresh too.
        if (shownColours_ != TerminalColours{}) out.insert(0, RESET_COLOURS);
        shownColours_ = {};
        changes_.forget();
    }
    if (shown_ && raster_.paintCount() == shownPaintCount_) {
        out += FrameEncoder::unchangedFrame();
    } else {
        FrameInFlight next{renderer_.render(raster_, size, changes_.update(raster_.bitmap())), raster_.paintCount(),
                           shownColours_};
        out += encoder_.encode(shown_ ? &*shown_ : nullptr, next.cells, next.colours);
        inFlight_ = std::move(next);
    }
    output_.start(std::move(out));
    textSinceFrame_ = false;
}

void CellDisplay::settle(FrameOutput::Progress progress) {
    switch (progress) {
        case FrameOutput::Progress::Pending: return;
        case FrameOutput::Progress::Out:
            if (inFlight_) {
                shown_ = std::move(inFlight_->cells);
                shownPaintCount_ = inFlight_->paintCount;
                shownColours_ = inFlight_->colours;
            }
            break;
        case FrameOutput::Progress::Lost:
            // What the terminal shows is unknown: the next frame draws every cell.
            shown_.reset();
            shownColours_ = {};
            break;
    }
    inFlight_.reset();
}

void CellDisplay::keepWritingUntil(std::uint32_t endTick) {
    if (output_.busy()) settle(output_.writeUntil(endTick));
}

void CellDisplay::sendWhole(std::string bytes) {
    settle(output_.writeAll());
    output_.start(std::move(bytes));
    settle(output_.writeAll());
}

std::string CellDisplay::placePicture(PictureSize size, bool resized, bool resumed) {
    if (resumed) {
        // The shell wrote below the picture while the game was stopped: start afresh under it.
        textEndsLine_ = false;
        shown_.reset();
        return reserve(size.rows);
    }
    if (!shown_ || textSinceFrame_) {
        shown_.reset();
        return reserve(size.rows);
    }
    const bool sizeChanged = shown_->columns() != size.columns || shown_->rows() != size.rows;
    if (!sizeChanged && !resized) return {};
    std::string out = clearShownPicture();
    textEndsLine_ = true;
    shown_.reset();
    return out + reserve(size.rows);
}

void CellDisplay::beforeConsoleText() {
    if (raster_.paintCount() != 0 && raster_.paintCount() != shownPaintCount_) present(console::Wait::Key, {});
    resetColours();
}

void CellDisplay::resetColours() {
    if (output_.busy()) settle(output_.writeAll());
    if (shownColours_ == TerminalColours{}) return;
    sendWhole(std::string(RESET_COLOURS));
    shownColours_ = {};
}

void CellDisplay::consoleTextWritten(std::string_view bytes) {
    if (bytes.empty()) return;
    // The text must not land inside a frame's escape sequences.
    settle(output_.writeAll());
    textSinceFrame_ = true;
    paintCountAtText_ = raster_.paintCount();
    textEndsLine_ = bytes.back() == '\n';
}

void CellDisplay::beginTyping() {
    resetColours();
    if (cursorHidden_) sendWhole("\x1b[?25h");
}

void CellDisplay::endTyping() {
    if (cursorHidden_) sendWhole("\x1b[?25l");
}

}  // namespace tsubahaki::display
