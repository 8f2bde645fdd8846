#include "display/core/inline_display.h"

#include "display/core/inline_reservation.h"
#include "terminal/control_sequences.h"

namespace tsubahaki::display {

InlineDisplay::InlineDisplay(const draw::RasterSurface& raster, terminal::TerminalChanges& terminal,
                             terminal::TerminalOutput& output, std::string cursorUndo, GeometrySource window)
    : raster_(raster),
      terminal_(terminal),
      output_(output),
      window_(std::move(window)),
      cursorUndo_(std::move(cursorUndo)) {}

void InlineDisplay::present(timing::Wait wait, TerminalEvents events) {
    pending_.resized |= events.resized;
    pending_.resumed |= events.resumed;
    const bool complete = wait == timing::Wait::Key;
    if (output_.busy()) {
        settle(complete ? output_.writeAll() : output_.writeNow());
        if (output_.busy()) return;  // this picture is dropped; a later one is diffed against the shown
    }
    if (raster_.paintCount() == 0) return;  // nothing drawn yet: the console text stays as it is
    const bool resized = pending_.resized;
    const bool resumed = pending_.resumed;
    // Console text went out below the picture and nothing was drawn since that text: the text
    // stays where it is, even when the picture it follows was drawn after the last frame shown
    // (waits answered by keys already queued show nothing). A resume does not change that: the
    // text (the ranking table, the name being typed) is what the player reads last, and a
    // picture drawn below it would push it away.
    if (textSinceFrame_ && shownRows() && raster_.paintCount() == paintCountAtText_) return;
    fittedRows_ = fitToWindow(window_());
    if (fittedRows_ == 0) return;
    pending_ = {};
    if (!cursorHidden_) {
        terminal_.sendWithUndo(std::string(terminal::HIDE_CURSOR), cursorUndo_);
        cursorHidden_ = true;
    }
    startFrame(resized, resumed);
    settle(complete ? output_.writeAll() : output_.writeNow());
}

void InlineDisplay::startFrame(bool resized, bool resumed) {
    std::optional<Frame> frame = nextFrame(placePicture(resized, resumed));
    textSinceFrame_ = false;
    if (!frame) return;
    if (frame->newPicture) inFlightPaintCount_ = raster_.paintCount();
    output_.start(std::move(frame->bytes));
}

std::string InlineDisplay::placePicture(bool resized, bool resumed) {
    if (resumed) {
        // The shell wrote below the picture while the game was stopped: start afresh under it.
        textEndsLine_ = false;
        return newPlace();
    }
    if (!shownRows() || textSinceFrame_) return newPlace();
    if (shownFitsWindow() && !resized) return {};
    std::string out = leavePlace(resized);
    textEndsLine_ = true;
    return out + newPlace();
}

std::string InlineDisplay::newPlace() {
    startAfresh();
    return reservePictureRows(fittedRows_, textEndsLine_);
}

std::string InlineDisplay::leavePlace(bool /*resized*/) { return clearPictureRows(shownRows().value_or(0)); }

void InlineDisplay::settle(FrameOutput::Progress progress) {
    switch (progress) {
        case FrameOutput::Progress::Pending: return;
        case FrameOutput::Progress::Out:
            if (inFlightPaintCount_) shownPaintCount_ = *inFlightPaintCount_;
            frameOut();
            break;
        case FrameOutput::Progress::Lost:
            frameLost();
            break;
    }
    inFlightPaintCount_.reset();
}

void InlineDisplay::keepWritingUntil(timing::MonotonicInstant end) {
    if (output_.busy()) settle(output_.writeUntil(end));
}

void InlineDisplay::finishWriting() {
    if (output_.busy()) settle(output_.writeAll());
}

void InlineDisplay::sendWhole(std::string bytes) {
    settle(output_.writeAll());
    output_.start(std::move(bytes));
    settle(output_.writeAll());
}

void InlineDisplay::beforeConsoleText() {
    if (raster_.paintCount() != 0 && raster_.paintCount() != shownPaintCount_) present(timing::Wait::Key, {});
    beforeTerminalText();
}

void InlineDisplay::consoleTextWritten(std::string_view bytes) {
    if (bytes.empty()) return;
    // The text must not land inside a frame's escape sequences.
    settle(output_.writeAll());
    textSinceFrame_ = true;
    paintCountAtText_ = raster_.paintCount();
    textEndsLine_ = bytes.back() == '\n';
}

// The cursor's state goes through the terminal's record, so a resume while the player types
// brings the cursor back as it was, not hidden as the picture wants it.
void InlineDisplay::beginTyping() {
    beforeTerminalText();
    if (!cursorHidden_) return;
    finishWriting();
    terminal_.sendState(std::string(terminal::SHOW_CURSOR));
}

void InlineDisplay::endTyping() {
    if (!cursorHidden_) return;
    finishWriting();
    terminal_.sendState(std::string(terminal::HIDE_CURSOR));
}

}  // namespace tsubahaki::display
