#pragma once

#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "display/cells/cell_pattern.h"
#include "display/core/display.h"
#include "display/files/animation_display.h"
#include "display/files/snapshot_display.h"
#include "draw/raster_surface.h"
#include "draw/unseen_surface.h"
#include "game/platform.h"
#include "game/random.h"
#include "keys/keyboard.h"
#include "terminal/console_stream.h"
#include "terminal/emergency_restore.h"
#include "terminal/program/options.h"
#include "terminal/program/picture_notice.h"
#include "terminal/program/ranking_keeper.h"
#include "terminal/program/ranking_start.h"
#include "terminal/program/run_files.h"
#include "terminal/program/run_keys.h"
#include "terminal/program/terminal_name_input.h"
#include "terminal/program/wait_presenter.h"
#include "terminal/stop_request.h"
#include "terminal/terminal_environment.h"
#include "terminal/terminal_session.h"
#include "terminal/tty_console_input.h"
#include "terminal/tty_output.h"
#include "text/text_codec.h"
#include "timing/clock.h"

namespace tsubahaki::terminal::program {

// What came from the terminal while the display asked it about itself, for the key input.
struct EarlyInput {
    std::string keys;      // bytes that were no answer: keys typed meanwhile
    keys::AnswersDue due;  // the answers asked for that may still come
};

// The picture files a run was asked for, as the player named them; empty when not asked for.
struct PicturePaths {
    std::string snapshot;
    std::string animation;
    bool any() const { return !snapshot.empty() || !animation.empty(); }
};

// The real platform of one run: this process's terminal, its standard streams, the system
// clock, the raster and the display that shows it. Members are made in the order they need
// each other and go in reverse, so the terminal is put back last of all.
class TerminalPlatform {
public:
    // files: what openRunFiles opened for these options; ranking: the ranking file opened at the
    // start, for a run that reaches the ranking. Both outlive the platform.
    TerminalPlatform(const Options& options, RunFiles& files, RankingStart& ranking);
    ~TerminalPlatform();
    TerminalPlatform(const TerminalPlatform&) = delete;
    TerminalPlatform& operator=(const TerminalPlatform&) = delete;

    // Plays one run and shows its last picture; the exit status. Stopped by a stop signal (SIGINT,
    // SIGTERM, SIGHUP, SIGALRM, SIGUSR1...), it keeps the pictures and the replay as they stand,
    // restores the terminal and dies of the signal.
    int play();

private:
    int playToTheEnd();
    void keepFilesAsTheyStand();

    text::TerminalEncoding encoding_;
    terminal::TerminalEnvironment environment_;  // read once, at the start
    // What the terminal and the picture's way to it said as they were opened, for the one line
    // that tells a player who wanted a picture why there is none.
    PictureWay pictureWay_;
    // Before the terminal and gone after it, so that a signal while the terminal is put back still
    // restores it; the actions found at the start are back when the platform is gone.
    std::optional<terminal::emergency::Handlers> emergencyHandlers_;
    std::unique_ptr<terminal::TerminalSession> terminal_;
    // The display's own way to the terminal, closed after the display is gone.
    std::unique_ptr<terminal::TtyOutput> pictureOutput_;
    draw::RasterSurface raster_;
    EarlyInput early_;
    std::unique_ptr<display::Display> terminalDisplay_;
    // In front of the terminal's display when a snapshot is asked for.
    std::optional<display::SnapshotDisplay> snapshot_;
    // In front of those when an animation is asked for.
    std::optional<display::AnimationDisplay> animation_;
    display::Display& display_;
    // What the game draws on: the raster, unless nothing will ever look at it.
    draw::UnseenSurface unseen_;
    draw::Surface& surface_;
    PicturePaths picturePaths_;
    // After the display, so that the streams' last flush still finds it.
    terminal::ConsoleStreamBuffer outBuffer_;
    terminal::ConsoleStreamBuffer errBuffer_;
    std::ostream out_;
    std::ostream err_;
    WaitPresenter presenter_;
    terminal::TtyConsoleInput input_;
    keys::Keyboard keyboard_;
    TerminalNameInput names_;
    std::optional<RankingKeeper> rankingKeeper_;  // none: a replay, which leaves the ranking alone
    game::NoResultKeeper noKeeper_;
    RunKeys runKeys_;
    timing::GameClock clock_;
    game::Random random_;
    game::Platform platform_;
    // Made last: from here on a stop unwinds the run to where its files are kept. Gone first,
    // handing the stop signals back to the emergency's handlers.
    terminal::stop::Handlers stopHandlers_;
};

}  // namespace tsubahaki::terminal::program
