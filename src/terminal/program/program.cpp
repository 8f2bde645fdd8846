#include "terminal/program/program.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstring>
#include <iostream>

#include "io/full_write.h"
#include "io/random_seed.h"
#include "terminal/program/cannot_open.h"
#include "terminal/program/group_right.h"
#include "terminal/program/options.h"
#include "terminal/program/ranking_start.h"
#include "terminal/program/run_files.h"
#include "terminal/program/scores.h"
#include "terminal/program/terminal_platform.h"

namespace tsubahaki::terminal::program {
namespace {

// A file-size limit (ulimit -f) then fails the write that would pass it with EFBIG, which every
// writer says and handles as it does a full disk, instead of killing the game outright with the
// terminal in the game's mode and a half-written file left beside its target.
bool failWritesPastTheSizeLimit(std::string& error) {
    struct sigaction ignore{};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    if (sigaction(SIGXFSZ, &ignore, nullptr) == 0) return true;
    error = std::string("cannot ignore SIGXFSZ (") + std::strerror(errno) + ")";
    return false;
}

// A run's seed from the system's random source, drawn for every run that is not a replay (a
// replay plays the seed it kept). Without one the run is refused, never seeded from the clock.
std::optional<std::uint32_t> runSeed(const Options& options) {
    if (options.replayPath) return 0;
    std::string error;
    std::optional<std::uint32_t> seed = io::randomSeed(error);
    if (!seed) std::cerr << "tsubahaki: cannot draw the run's seed from the system's random source: " << error << "\n";
    return seed;
}

// The help or the version on standard output; a failed write (a full disk, a broken device) is said
// and fails the program, or a script would take the silence for the text.
int answer(std::string_view text, std::string_view what) {
    if (io::writeAll(STDOUT_FILENO, text)) return 0;
    std::cerr << "tsubahaki: cannot write the " << what << " to standard output\n";
    return 2;
}

// One run, its ranking file opened or left alone as the run needs: after the run's own files are
// checked and opened, so a run refused for one of them leaves no ranking file made for nothing,
// and before its new files take their places, so a run refused for its ranking file leaves no
// replay either.
int playRun(const Options& options, RankingStart& ranking) {
    const std::optional<std::uint32_t> seed = runSeed(options);
    if (!seed) return 1;
    std::string error;
    const std::string rankingPath = rankingPathFor(options, buildRankingPath());
    std::optional<RunFiles> files = openRunFiles(options, *seed, rankingPath, error);
    if (!files) {
        std::cerr << "tsubahaki: " << error << "\n";
        return 2;
    }
    if (!openWithOwnRights(ranking)) {
        sayCannotOpen(ranking.choice->path);
        return 1;
    }
    if (!startRunFiles(options, *files, error)) {
        std::cerr << "tsubahaki: " << error << "\n";
        return 2;
    }
    TerminalPlatform platform(options, *files, ranking);
    int status = platform.play();
    if (files->recorder && files->recorder->failed()) {
        std::cerr << "tsubahaki: the replay in " << *options.recordPath
                  << " stops early: it could not all be written (" << files->recorder->failure() << ")\n";
        if (status == 0) status = 2;
    }
    return status;
}

}  // namespace

// A setgid install opens its shared table first, with the group right, hands it to the writer
// process that keeps it, and gives the right up for good before anything else is read or opened:
// the options are only parsed by then, and nothing the player names (a replay, a picture, the
// terminal, the locale's files) is ever opened with it.
int runProgram(std::span<const std::string_view> arguments) {
    std::string error;
    if (!failWritesPastTheSizeLimit(error)) {
        std::cerr << "tsubahaki: " << error << "\n";
        return 2;
    }
    const std::optional<Options> options = parseOptions(arguments, error);
    RankingStart ranking = openWhileGroupHeld(
        options ? rankingChoiceFor(*options, buildRankingPath(), holdsGroupRight()) : std::nullopt);
    std::string failure;
    if (!handToWriter(ranking, failure) || !dropGroupRightForGood(failure)) {
        std::cerr << "tsubahaki: " << failure << "\n";
        return 1;
    }
    std::setlocale(LC_CTYPE, "");
    if (!options) {
        std::cerr << refusalText(error);
        return 2;
    }
    if (options->help) return answer(usageText(), "help");
    if (options->version) return answer(versionText(), "version");
    if (options->scores) return showScores(ranking);
    return playRun(*options, ranking);
}

}  // namespace tsubahaki::terminal::program
