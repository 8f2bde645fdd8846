/*
 * Takes the program from its arguments to an exit status: it sets the console's code pages, builds
 * the output streams to suit them, parses the options, opens what the run needs and plays it. A
 * live run has a random seed, the ranking file and perhaps a recorder; a replay takes its seed and
 * answers from its file and never opens the ranking. The play step picks one implementation for
 * each interface of the game and passes them on as references to its own locals, which therefore
 * have to outlive the game.
 */
#include "windows/windows_program.h"

#include <iostream>
#include <memory>
#include <optional>

#include "draw/raster_surface.h"
#include "draw/unseen_surface.h"
#include "game/game_flow.h"
#include "io/random_seed.h"
#include "keys/keyboard.h"
#include "ranking/ranking_phase.h"
#include "ranking/table_printer.h"
#include "replay/answer_source.h"
#include "replay/replay_file.h"
#include "replay/replay_keyboard.h"
#include "replay/replay_recorder.h"
#include "text/text_codec.h"
#include "timing/paced_clock.h"
#include "windows/console_keys.h"
#include "windows/console_names.h"
#include "windows/console_text.h"
#include "windows/gdi_surface.h"
#include "windows/ranking_keeper.h"
#include "windows/windows_options.h"

namespace tsubahaki::windows {
namespace {

// The console's code pages as the program found them, put back however the run ends normally.
class ConsoleCodePages {
public:
    // The old pages are read in the initialisers, before the body changes them. If the output page
    // cannot be set, takesCp932_ stays false and the streams are routed by that.
    ConsoleCodePages() : input_(GetConsoleCP()), output_(GetConsoleOutputCP()) {
        takesCp932_ = SetConsoleOutputCP(932) != FALSE;
        SetConsoleCP(932);
    }
    ~ConsoleCodePages() {
        // The system's calls give 0 when they cannot tell the page, so a 0 leaves nothing to put
        // back.
        if (output_ != 0) SetConsoleOutputCP(output_);
        if (input_ != 0) SetConsoleCP(input_);
    }
    bool takesCp932() const { return takesCp932_; }

private:
    UINT input_;
    UINT output_;
    bool takesCp932_ = false;
};

// The standard streams as the rules write them: every insertion out at once, the input stream
// and the error stream tied to the output stream.
struct ConsoleStreams {
    explicit ConsoleStreams(bool console932)
        : outBuffer(GetStdHandle(STD_OUTPUT_HANDLE), routeFor(GetStdHandle(STD_OUTPUT_HANDLE), console932)),
          errBuffer(GetStdHandle(STD_ERROR_HANDLE), routeFor(GetStdHandle(STD_ERROR_HANDLE), console932)),
          out(&outBuffer),
          err(&errBuffer) {
        out << std::unitbuf;
        err << std::unitbuf;
        err.tie(&out);
        std::cin.tie(&out);
    }
    // The buffers are declared before the streams, which hold pointers to them, so they are built
    // first and destroyed last.
    ConsoleTextBuffer outBuffer;
    ConsoleTextBuffer errBuffer;
    std::ostream out;
    std::ostream err;
};

// Only a replay can leave the system's pace. Speed 0 is singled out before PacedClock, so that
// clock never gets 0 as its factor; --speed 4 gives PacedClock(4).
std::unique_ptr<timing::Clock> paceFor(const WindowsOptions& options) {
    if (!options.replayPath || options.speed == 1) return std::make_unique<timing::SystemClock>();
    if (options.speed == 0) return std::make_unique<timing::InstantClock>();
    return std::make_unique<timing::PacedClock>(options.speed);
}

// An explicit gdi is taken at its word even when the console has no window; play then looks at
// whether the surface is ready.
bool showsPicture(const WindowsOptions& options) {
    return options.display ? *options.display == DisplayChoice::Gdi : GetConsoleWindow() != nullptr;
}

// The presenter that shows nothing, for a run whose picture nobody sees.
class NoPresenter final : public timing::WaitListener {
public:
    void aboutToWait(timing::Wait) override {}
};

// A replay that ends without a mismatch is a normal end of the run, so it gives 0.
int replayEndStatus(const replay::ReplayEnded& ended, std::ostream& err) {
    if (ended.mismatched()) {
        err << "tsubahaki: the replay " << ended.misfit() << "\n";
        return 2;
    }
    return 0;
}

// What a run holds besides the streams: its files, its keys, its picture and its clock.
class WindowsRun {
public:
    // Both arguments are kept by reference and have to outlive the run.
    WindowsRun(const WindowsOptions& options, ConsoleStreams& streams) : options_(options), streams_(streams) {}
    int start();

private:
    bool openFiles();
    int play();

    const WindowsOptions& options_;
    ConsoleStreams& streams_;
    // Set only for a replay that was read; from then on this, not the option, decides how the run
    // is wired.
    std::optional<replay::Replay> replay_;
    std::optional<ranking::RankingFile> rankingFile_;
    std::unique_ptr<replay::ReplayRecorder> recorder_;
    std::uint32_t seed_ = 0;
};

// Gets the seed and, if asked for, the replay or the recorder. The replay branch returns early, so
// a replay neither draws a random seed nor creates a recorder.
bool WindowsRun::openFiles() {
    std::string why;
    if (options_.replayPath) {
        replay_ = replay::readReplayFile(*options_.replayPath, why);
        if (!replay_) streams_.err << "tsubahaki: cannot replay " << *options_.replayPath << ": " << why << "\n";
        if (replay_) seed_ = replay_->header.seed;
        return replay_.has_value();
    }
    const std::optional<std::uint32_t> seed = io::randomSeed(why);
    if (!seed) streams_.err << "tsubahaki: no seed from the system's random source: " << why << "\n";
    if (seed) seed_ = *seed;
    if (seed && options_.recordPath) {
        // The recorder gets the same seed_ that play later hands to the game, so a replay of the
        // file can start from it.
        recorder_ = replay::ReplayRecorder::create(*options_.recordPath, {TSUBAHAKI_VERSION, seed_}, why);
        if (!recorder_) streams_.err << "tsubahaki: cannot record to " << *options_.recordPath << ": " << why << "\n";
        return recorder_ != nullptr;
    }
    return seed.has_value();
}

int WindowsRun::start() {
    // When a replay was asked for, openFiles fails only with replay_ still empty, which gives 2; a
    // missing seed or a recording that cannot be made gives 1.
    if (!openFiles()) return replay_ || !options_.replayPath ? 1 : 2;
    if (!replay_) {
        rankingFile_ = ranking::openRankingFile(options_.rankingPath);
        if (!rankingFile_) {
            const text::TerminalEncoding shown = text::TerminalEncoding::Cp932;
            ranking::tellCannotOpen(ranking::shownFileName(options_.rankingPath, shown), streams_.out, streams_.err);
            return 1;
        }
    }
    return play();
}

int WindowsRun::play() {
    ConsoleKeys consoleKeys;
    keys::Keyboard keyboard(consoleKeys);
    const bool shown = showsPicture(options_);
    // The surface exists even when nothing is shown, because the presenter needs one to refer to;
    // it is then only 1 by 1.
    GdiSurface gdi(shown ? draw::SURFACE_WIDTH : 1, shown ? draw::SURFACE_HEIGHT : 1);
    draw::UnseenSurface unseen;
    GdiPresenter gdiPresenter(gdi);
    NoPresenter noPresenter;
    // The two presenters are different types, so one side is cast to the shared base for the
    // conditional to have a common type.
    timing::WaitListener& presenter = shown ? static_cast<timing::WaitListener&>(gdiPresenter) : noPresenter;
    const std::unique_ptr<timing::Clock> pace = paceFor(options_);
    // These optionals live at function level, not inside the ifs, because the references chosen
    // below point into them.
    std::optional<replay::RecordedAnswers> answers;
    std::optional<replay::ReplayKeyboard> replaying;
    if (replay_) answers.emplace(replay_->answers);
    if (replay_) replaying.emplace(*answers, *pace, replay::REPLAY_KEY_WAIT_MS, presenter);
    std::optional<replay::RecordingKeyboard> recording;
    if (recorder_) recording.emplace(keyboard, *recorder_);
    // The options forbid recording and replaying together, so at most one wrapper is set; with
    // neither, the keyboard is used directly.
    keys::KeySource& keySource = replaying ? static_cast<keys::KeySource&>(*replaying)
                                           : recording ? static_cast<keys::KeySource&>(*recording) : keyboard;
    // In a replay the clock reports its waits to the replaying keyboard, which was given the
    // presenter above.
    timing::WaitListener& listener = replaying ? static_cast<timing::WaitListener&>(*replaying) : presenter;
    timing::GameClock clock(*pace, &listener);
    game::Random random;
    ConsoleNames names(std::cin, consoleKeys);
    game::NoResultKeeper noKeeper;
    std::optional<FileRankingKeeper> keeper;
    if (rankingFile_) keeper.emplace(*rankingFile_, streams_.out, streams_.err, names);
    game::ResultKeeper& results = keeper ? static_cast<game::ResultKeeper&>(*keeper) : noKeeper;
    // If GDI is wanted but not ready, the game draws on the unseen surface and the run goes on
    // without a picture.
    draw::Surface& surface = shown && gdi.isReady() ? static_cast<draw::Surface&>(gdi) : unseen;
    game::Platform platform{surface, keySource, clock, random, streams_.out, streams_.err, results,
                            [seed = seed_] { return seed; }};
    int status = 0;
    // The end of a replay comes out of runGame as an exception, so it is turned into a status here
    // and the closing steps below still run.
    try {
        status = game::runGame(platform);
    } catch (const replay::ReplayEnded& ended) {
        status = replayEndStatus(ended, streams_.err);
    }
    // Reached after a normal end and after ReplayEnded alike; any other exception passes it by.
    if (recording) recording->finish();
    // No wait follows the game's end, so the presenter is told of a last one by hand. It is called
    // directly, not through listener, which in a replay is the replaying keyboard.
    presenter.aboutToWait(timing::Wait::Key);
    return status;
}

std::string versionText() { return std::string("tsubahaki ") + TSUBAHAKI_VERSION + "\n"; }

}  // namespace

int runWindowsProgram(const std::vector<std::string>& arguments) {
    // Declared first, so the old pages are put back only after the streams are gone.
    const ConsoleCodePages codePages;
    ConsoleStreams streams(codePages.takesCp932());
    std::string error;
    const std::optional<WindowsOptions> options = parseWindowsOptions(arguments, TSUBAHAKI_RANKING_FILE, error);
    if (!options) {
        streams.err << "tsubahaki: " << error << "\n";
        return 2;
    }
    // Help comes before version when both are given, and both return before any file is opened.
    if (options->help) return streams.out << windowsUsageText(), 0;
    if (options->version) return streams.out << versionText(), 0;
    WindowsRun run(*options, streams);
    return run.start();
}

}  // namespace tsubahaki::windows
