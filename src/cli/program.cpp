#include "cli/program.h"

#include <ctime>
#include <iostream>

#include "cli/options.h"
#include "cli/run_files.h"
#include "cli/terminal_platform.h"
#include "game/texts.h"
#include "ranking/ranking_texts.h"

namespace tsubahaki::cli {
namespace {

std::uint32_t calendarSeconds() { return static_cast<std::uint32_t>(std::time(nullptr)); }

}  // namespace

int runProgram(std::span<const std::string_view> arguments) {
    std::string error;
    const std::optional<Options> options = parseOptions(arguments, error);
    if (!options) {
        std::cerr << "tsubahaki: " << error << "\n" << usageText();
        return 2;
    }
    if (options->help) {
        std::cout << usageText();
        return 0;
    }
    if (options->version) {
        std::cout << versionText();
        return 0;
    }
    const std::string rankingPath(ranking::rankingText(ranking::RankingText::RankingFileName));
    std::optional<RunFiles> files = openRunFiles(*options, calendarSeconds(), rankingPath, error);
    if (!files) {
        std::cerr << "tsubahaki: " << error << "\n";
        return 2;
    }
    TerminalPlatform platform(*options, *files);
    int status = platform.play();
    if (files->recorder && files->recorder->failed()) {
        std::cerr << "tsubahaki: the replay in " << *options->recordPath
                  << " stops early: it could not all be written\n";
        if (status == 0) status = 2;
    }
    return status;
}

}  // namespace tsubahaki::cli
