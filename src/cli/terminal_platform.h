#pragma once

#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "cli/options.h"
#include "cli/run_files.h"
#include "cli/run_keys.h"
#include "cli/terminal_name_input.h"
#include "cli/wait_presenter.h"
#include "console/clock.h"
#include "console/console_stream.h"
#include "console/emergency_restore.h"
#include "console/keyboard.h"
#include "console/random.h"
#include "console/stop_request.h"
#include "console/terminal_session.h"
#include "console/text_codec.h"
#include "console/tty_console_input.h"
#include "console/tty_output.h"
#include "display/animation_display.h"
#include "display/display.h"
#include "display/snapshot_display.h"
#include "draw/raster_surface.h"
#include "game/platform.h"

namespace tsubahaki::cli {

// What came from the terminal while the display asked it about itself, for the key input.
struct EarlyInput {
    std::string keys;          // bytes that were no answer: keys typed meanwhile
    int cursorReportsDue = 0;  // cursor position reports asked for that may still come
};

// The real platform of one run: this process's terminal, its standard streams, the system
// clock, the raster and the display that shows it. Members are made in the order they need
// each other and go in reverse, so the terminal is put back last of all.
class TerminalPlatform {
public:
    // files: what openRunFiles opened for these options; it outlives the platform.
    TerminalPlatform(const Options& options, RunFiles& files);
    ~TerminalPlatform();
    TerminalPlatform(const TerminalPlatform&) = delete;
    TerminalPlatform& operator=(const TerminalPlatform&) = delete;

    // Plays one run and shows its last picture; the exit status. Stopped by SIGINT, SIGTERM or
    // SIGHUP, it keeps the pictures as they stand, restores the terminal and dies of the signal.
    int play();

private:
    int playToTheEnd();
    void keepPicturesAsTheyStand();

    console::TerminalEncoding encoding_;
    // Before the terminal and gone after it, so that a signal while the terminal is put back still
    // restores it; the actions found at the start are back when the platform is gone.
    std::optional<console::emergency::Handlers> emergencyHandlers_;
    std::unique_ptr<console::TerminalSession> terminal_;
    // The display's own way to the terminal, closed after the display is gone.
    std::unique_ptr<console::TtyOutput> pictureOutput_;
    draw::RasterSurface raster_;
    EarlyInput early_;
    std::unique_ptr<display::Display> terminalDisplay_;
    // In front of the terminal's display when a snapshot is asked for.
    std::optional<display::SnapshotDisplay> snapshot_;
    // In front of those when an animation is asked for.
    std::optional<display::AnimationDisplay> animation_;
    display::Display& display_;
    std::string picturePaths_;
    // After the display, so that the streams' last flush still finds it.
    console::ConsoleStreamBuffer outBuffer_;
    console::ConsoleStreamBuffer errBuffer_;
    std::ostream out_;
    std::ostream err_;
    WaitPresenter presenter_;
    console::TtyConsoleInput input_;
    console::Keyboard keyboard_;
    TerminalNameInput names_;
    RunKeys runKeys_;
    console::GameClock clock_;
    console::Random random_;
    game::Platform platform_;
    // Made last: from here on a stop unwinds the run to where its files are kept. Gone first,
    // handing the stop signals back to the emergency's handlers.
    console::stop::Handlers stopHandlers_;
};

}  // namespace tsubahaki::cli
