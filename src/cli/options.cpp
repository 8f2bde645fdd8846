#include "cli/options.h"

namespace tsubahaki::cli {

ParsedOptions parseOptions(std::span<const std::string_view> arguments) {
    ParsedOptions parsed;
    for (const std::string_view argument : arguments) {
        if (argument == "--help" || argument == "-h") {
            parsed.options.help = true;
        } else if (argument == "--version") {
            parsed.options.version = true;
        } else {
            parsed.error = "unknown option: " + std::string(argument);
            return parsed;
        }
    }
    return parsed;
}

std::string usageText() {
    return "Usage: tsubahaki [OPTION]\n"
           "Spit on the cars to recolour them; do not spit on the factory manager.\n"
           "Keys: w a s d move, t spits.\n"
           "\n"
           "  --help      show this help and exit\n"
           "  --version   show the version and exit\n"
           "\n"
           "The top five are kept in quelp.dat in the current directory.\n";
}

std::string versionText() { return std::string("tsubahaki ") + TSUBAHAKI_VERSION + "\n"; }

}  // namespace tsubahaki::cli
