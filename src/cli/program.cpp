#include "cli/program.h"

#include <ctime>
#include <iostream>

#include "cli/options.h"
#include "cli/run_files.h"
#include "cli/terminal_platform.h"

namespace tsubahaki::cli {
namespace {

std::uint32_t calendarSeconds() { return static_cast<std::uint32_t>(std::time(nullptr)); }

}  // namespace

int runProgram(std::span<const std::string_view> arguments) {
    const ParsedOptions parsed = parseOptions(arguments);
    if (!parsed.error.empty()) {
        std::cerr << "tsubahaki: " << parsed.error << "\n" << usageText();
        return 2;
    }
    if (parsed.options.help) {
        std::cout << usageText();
        return 0;
    }
    if (parsed.options.version) {
        std::cout << versionText();
        return 0;
    }
    std::string error;
    std::optional<RunFiles> files = openRunFiles(parsed.options, calendarSeconds(), error);
    if (!files) {
        std::cerr << "tsubahaki: " << error << "\n";
        return 2;
    }
    TerminalPlatform platform(parsed.options, *files);
    const int status = platform.play();
    if (files->recorder && files->recorder->failed()) {
        std::cerr << "tsubahaki: the replay in " << *parsed.options.recordPath << " stops early: it could not all be written\n";
    }
    return status;
}

}  // namespace tsubahaki::cli
