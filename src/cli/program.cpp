#include "cli/program.h"

#include <iostream>

#include "cli/options.h"
#include "cli/terminal_platform.h"

namespace tsubahaki::cli {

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
    TerminalPlatform platform(parsed.options);
    return platform.play();
}

}  // namespace tsubahaki::cli
