#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "display/core/display.h"
#include "display/core/frame_output.h"
#include "draw/raster_surface.h"
#include "terminal/terminal_changes.h"
#include "terminal/terminal_geometry.h"
#include "terminal/terminal_output.h"

namespace tsubahaki::display {

// The window is the terminal's; every inline display and its stages size themselves by it.
using terminal::CellGeometry;
using terminal::GeometrySource;

// A picture shown inline in the terminal, below the text already printed, whatever it is drawn
// with. This is the part every such display shares: when a frame is made, how it goes out, where
// the picture goes (the terminal's size asked, rows reserved below the text, the old place
// cleared after a resize), and how console text and typing below the picture are dealt with. A
// backend only says how big its picture is in a window, what bytes draw the next frame, and what
// it must forget when the picture goes to a new place.
//
// The terminal may take the bytes slower than the game makes frames: one frame at a time is in
// flight, a pause writes what it can of it until the pause ends, and frames made meanwhile are
// dropped. The next frame is diffed against what the terminal really shows, the last frame that
// went out whole. Key waits, typing and console text wait until it is all out.
class InlineDisplay : public Display {
public:
    void present(timing::Wait wait, TerminalEvents events) final;
    void keepWritingUntil(timing::MonotonicInstant end) final;
    // A picture drawn since the last frame shown goes up before the text that follows it, as it
    // would on a window that shows every drawing at once: a wait answered by a key already
    // queued shows nothing of its own.
    void beforeConsoleText() final;
    void consoleTextWritten(std::string_view bytes) final;
    // The cursor shows while the player types.
    void beginTyping() final;
    void endTyping() final;

protected:
    // The bytes of one frame; `newPicture` when they show a picture the terminal did not have.
    struct Frame {
        std::string bytes;
        bool newPicture = false;
    };

    // `cursorUndo` puts the cursor (and whatever else the frames leave set) back at exit;
    // `window` tells the terminal's size before each picture.
    InlineDisplay(const draw::RasterSurface& raster, terminal::TerminalChanges& terminal,
                  terminal::TerminalOutput& output, std::string cursorUndo, GeometrySource window);

    // Works out the picture's size for the window as it is now and returns the terminal rows it
    // takes; 0 when the window is too small to show anything (what happened to it meanwhile waits
    // for the next picture).
    virtual int fitToWindow(CellGeometry window) = 0;
    // The rows of the picture of ours the terminal shows; nothing when it shows none whose place
    // is known.
    virtual std::optional<int> shownRows() const = 0;
    // Whether the picture the terminal shows has the size last fitted.
    virtual bool shownFitsWindow() const = 0;
    // The picture goes to a new place: nothing of it is on the screen there yet.
    virtual void startAfresh() = 0;
    // The bytes that take the shown picture away before it goes to a new place after a resize
    // (`resized`) or a change of size: its rows cleared.
    virtual std::string leavePlace(bool resized);
    // The next frame at the size last fitted, after `place`: the bytes that put the picture in a
    // new place, empty when it stays where the terminal shows it. Nothing when there is nothing
    // to send.
    virtual std::optional<Frame> nextFrame(std::string place) = 0;
    // The frame in flight went out whole, or was lost and the terminal shows something unknown.
    virtual void frameOut() = 0;
    virtual void frameLost() = 0;
    // Console text and typing are about to come below the picture.
    virtual void beforeTerminalText() {}

    // Writes out the frame in flight, waiting as long as the terminal takes.
    void finishWriting();
    // Writes bytes that must not wait behind a dropped frame, after whatever is in flight.
    void sendWhole(std::string bytes);

    const draw::RasterSurface& raster() const { return raster_; }
    // Whether the raster was drawn on since the picture the terminal shows.
    bool drawnSinceShown() const { return raster_.paintCount() != shownPaintCount_; }

private:
    void startFrame(bool resized, bool resumed);
    // Where the next frame goes: the same place, a fresh place below, or the old place cleared.
    std::string placePicture(bool resized, bool resumed);
    std::string newPlace();
    // What became of the frame in flight: out whole, it is what the terminal shows.
    void settle(FrameOutput::Progress progress);

    const draw::RasterSurface& raster_;
    terminal::TerminalChanges& terminal_;
    FrameOutput output_;
    GeometrySource window_;
    // The rows of the picture at the window's size when last fitted.
    int fittedRows_ = 0;
    // Console text went out since the last frame, and whether it ended its line.
    bool textSinceFrame_ = false;
    bool textEndsLine_ = true;
    // The raster's paint count in the picture the terminal shows.
    std::uint64_t shownPaintCount_ = 0;
    std::string cursorUndo_;
    std::optional<std::uint64_t> inFlightPaintCount_;
    std::uint64_t paintCountAtText_ = 0;
    bool cursorHidden_ = false;
    // Events that came while the terminal was too small to draw in wait for the next picture.
    TerminalEvents pending_;
};

}  // namespace tsubahaki::display
