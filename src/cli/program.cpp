#include "cli/program.h"

#include <unistd.h>

#include <clocale>
#include <ctime>
#include <iostream>

#include "cli/cannot_open.h"
#include "cli/group_right.h"
#include "cli/options.h"
#include "cli/ranking_start.h"
#include "cli/run_files.h"
#include "cli/scores.h"
#include "cli/terminal_platform.h"
#include "io/full_write.h"

namespace tsubahaki::cli {
namespace {

std::uint32_t calendarSeconds() { return static_cast<std::uint32_t>(std::time(nullptr)); }

// The help or the version on standard output; a failed write (a full disk, a broken device) is said
// and fails the program, or a script would take the silence for the text.
int answer(std::string_view text, std::string_view what) {
    if (io::writeAll(STDOUT_FILENO, text)) return 0;
    std::cerr << "tsubahaki: cannot write the " << what << " to standard output\n";
    return 2;
}

// One run, its ranking file opened or left alone as the run needs.
int playRun(const Options& options, RankingStart& ranking) {
    if (!openWithOwnRights(ranking)) {
        sayCannotOpen(ranking.choice->path);
        return 1;
    }
    std::string error;
    const std::string rankingPath = rankingPathFor(options, buildRankingPath());
    std::optional<RunFiles> files = openRunFiles(options, calendarSeconds(), rankingPath, error);
    if (!files) {
        std::cerr << "tsubahaki: " << error << "\n";
        return 2;
    }
    TerminalPlatform platform(options, *files, ranking);
    int status = platform.play();
    if (files->recorder && files->recorder->failed()) {
        std::cerr << "tsubahaki: the replay in " << *options.recordPath
                  << " stops early: it could not all be written\n";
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

}  // namespace tsubahaki::cli
