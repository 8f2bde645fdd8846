#pragma once

#include <functional>
#include <optional>
#include <string>

#include "console/terminal_changes.h"
#include "console/terminal_output.h"
#include "display/change_map.h"
#include "display/display.h"
#include "display/frame_encoder.h"
#include "display/frame_output.h"
#include "display/picture_frame.h"
#include "draw/raster_surface.h"

namespace tsubahaki::display {

// The picture drawn in the terminal itself, inline below the text already printed: half-block
// cells, only the cells that changed, the cursor hidden while the picture is live. A resize
// redraws it at the new size; console text written after it goes on below it.
//
// The terminal may take the bytes slower than the game makes frames: one frame at a time is in
// flight, a pause writes what it can of it until the pause ends, and frames made meanwhile are
// dropped. The next frame is the difference from the frame the terminal really shows, the last
// one that went out whole. Key waits, typing and console text wait until it is all out.
class CellDisplay final : public Display {
public:
    // The terminal's size in columns and rows.
    using SizeSource = std::function<PictureSize()>;

    CellDisplay(const draw::RasterSurface& raster, console::TerminalChanges& terminal,
                console::TerminalOutput& output, ColourMode colours, console::TerminalEncoding encoding,
                SizeSource terminalSize);

    // The size of the terminal on a descriptor (80 x 24 when it cannot be asked).
    static SizeSource sizeOf(int fd);

    void present(console::Wait wait, TerminalEvents events) override;
    // A picture drawn since the last frame shown goes up before the text that follows it, as it
    // would on a window that shows every drawing at once: a wait answered by a key already
    // queued shows nothing of its own.
    void beforeConsoleText() override;
    void keepWritingUntil(std::uint32_t endTick) override;
    void consoleTextWritten(std::string_view bytes) override;
    // The cursor shows while the player types.
    void beginTyping() override;
    void endTyping() override;

private:
    // A frame whose bytes are on their way, with the raster state it shows and the colours in
    // force once it is out.
    struct FrameInFlight {
        CellFrame cells;
        std::uint64_t paintCount = 0;
        TerminalColours colours;
    };

    // Encodes the newest picture as the next frame and starts writing it.
    void startFrame(PictureSize size, bool resized, bool resumed);
    // What became of the frame in flight: out whole, it is what the terminal shows.
    void settle(FrameOutput::Progress progress);
    // Writes bytes that must not wait behind a dropped frame, after whatever is in flight.
    void sendWhole(std::string bytes);
    // Where the next frame goes: the same place, a fresh place below, or the old place cleared.
    std::string placePicture(PictureSize size, bool resized, bool resumed);
    // Room for a new picture: fresh lines below the cursor, scrolling as usual.
    std::string reserve(int rows);
    // Clears the picture on the screen so that a picture of another size can take its place.
    std::string clearShownPicture() const;
    // Console text and typing come in the terminal's own colours, not the picture's.
    void resetColours();

    const draw::RasterSurface& raster_;
    console::TerminalChanges& terminal_;
    FrameOutput output_;
    SizeSource terminalSize_;
    FrameEncoder encoder_;
    // Which blocks of the raster changed since the last picture rendered, and the renderer that
    // redoes only their cells.
    ChangeTracker changes_{PICTURE_REGION};
    PictureRenderer renderer_;
    // The frame the terminal shows: the last one whose bytes all went out.
    std::optional<CellFrame> shown_;
    std::uint64_t shownPaintCount_ = 0;
    // The colours the terminal has in force after the frame shown; empty when they are its own
    // or unknown.
    TerminalColours shownColours_;
    std::uint64_t paintCountAtText_ = 0;
    std::optional<FrameInFlight> inFlight_;
    bool cursorHidden_ = false;
    bool textSinceFrame_ = false;
    bool textEndsLine_ = true;
    // Events that came while the terminal was too small to draw in wait for the next picture.
    TerminalEvents pending_;
};

}  // namespace tsubahaki::display
