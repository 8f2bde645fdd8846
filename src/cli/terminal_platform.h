#pragma once

#include <memory>
#include <optional>
#include <ostream>

#include "cli/options.h"
#include "console/clock.h"
#include "console/console_stream.h"
#include "console/keyboard.h"
#include "console/random.h"
#include "console/terminal_session.h"
#include "console/text_codec.h"
#include "console/tty_console_input.h"
#include "draw/display.h"
#include "draw/raster_surface.h"
#include "draw/snapshot_keeper.h"
#include "game/platform.h"

namespace tsubahaki::cli {

// The real platform of one run: this process's terminal, its standard streams, the system
// clock, the raster and the display that shows it. Members are made in the order they need
// each other and go in reverse, so the terminal is put back last of all.
class TerminalPlatform {
public:
    explicit TerminalPlatform(const Options& options);
    ~TerminalPlatform();
    TerminalPlatform(const TerminalPlatform&) = delete;
    TerminalPlatform& operator=(const TerminalPlatform&) = delete;

    // Plays one run and shows its last picture; the exit status.
    int play();

private:
    void wireNameEntry();

    console::TerminalEncoding encoding_;
    std::unique_ptr<console::TerminalSession> terminal_;
    draw::RasterSurface raster_;
    std::unique_ptr<draw::Display> display_;
    // After the display, so that the streams' last flush still finds it.
    console::ConsoleStreamBuffer outBuffer_;
    console::ConsoleStreamBuffer errBuffer_;
    std::ostream out_;
    std::ostream err_;
    // Key waits also keep the snapshot, when one is asked for; pauses only show the picture.
    std::optional<draw::SnapshotKeeper> snapshot_;
    console::WaitListener* keyWaitListener_;
    console::TtyConsoleInput input_;
    console::Keyboard keyboard_;
    console::SystemClock systemClock_;
    console::GameClock clock_;
    console::Random random_;
    game::Platform platform_;
    std::optional<std::string> snapshotPath_;
};

}  // namespace tsubahaki::cli
