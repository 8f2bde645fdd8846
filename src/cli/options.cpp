#include "cli/options.h"

namespace tsubahaki::cli {
namespace {

constexpr std::string_view DISPLAY_PREFIX = "--display=";
constexpr std::string_view SNAPSHOT_PREFIX = "--snapshot=";

std::optional<DisplayChoice> displayChoice(std::string_view value) {
    if (value == "auto") return DisplayChoice::Auto;
    if (value == "kitty") return DisplayChoice::Kitty;
    if (value == "sixel") return DisplayChoice::Sixel;
    if (value == "cells" || value == "terminal") return DisplayChoice::Cells;
    if (value == "none") return DisplayChoice::None;
    return std::nullopt;
}

}  // namespace

ParsedOptions parseOptions(std::span<const std::string_view> arguments) {
    ParsedOptions parsed;
    Options& options = parsed.options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        if (argument == "--help" || argument == "-h") {
            options.help = true;
        } else if (argument == "--version") {
            options.version = true;
        } else if (argument.starts_with(DISPLAY_PREFIX)) {
            const auto choice = displayChoice(argument.substr(DISPLAY_PREFIX.size()));
            if (!choice) {
                parsed.error = "unknown display: " + std::string(argument.substr(DISPLAY_PREFIX.size()));
                return parsed;
            }
            options.display = *choice;
        } else if (argument == "--snapshot" && i + 1 < arguments.size()) {
            options.snapshotPath = std::string(arguments[++i]);
        } else if (argument.starts_with(SNAPSHOT_PREFIX) && argument.size() > SNAPSHOT_PREFIX.size()) {
            options.snapshotPath = std::string(argument.substr(SNAPSHOT_PREFIX.size()));
        } else {
            parsed.error = argument == "--snapshot" ? "--snapshot needs a file name"
                                                    : "unknown option: " + std::string(argument);
            return parsed;
        }
    }
    return parsed;
}

std::string usageText() {
    return "Usage: tsubahaki [OPTION]...\n"
           "Spit on the cars to recolour them; do not spit on the factory manager.\n"
           "Keys: w a s d move, t spits.\n"
           "\n"
           "  --display=auto|kitty|sixel|cells|none\n"
           "                                where the picture is shown: kitty and sixel as\n"
           "                                images, cells as coloured characters (also called\n"
           "                                terminal); auto asks the terminal and takes the\n"
           "                                first it can show of kitty, sixel, cells\n"
           "  --snapshot FILE.png           keep the last picture in FILE.png: written at every\n"
           "                                key wait and at the end\n"
           "  --help                        show this help and exit\n"
           "  --version                     show the version and exit\n"
           "\n"
           "The top five are kept in quelp.dat in the current directory.\n";
}

std::string versionText() { return std::string("tsubahaki ") + TSUBAHAKI_VERSION + "\n"; }

}  // namespace tsubahaki::cli
