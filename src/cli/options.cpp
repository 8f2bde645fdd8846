#include "cli/options.h"

#include <array>
#include <charconv>
#include <cmath>

namespace tsubahaki::cli {
namespace {

constexpr std::string_view DISPLAY_PREFIX = "--display=";
constexpr double FASTEST_SPEED = 1000.0;
// The slowest pace: a shift of 25 minutes. Slower ones would stretch a tick's sleep past what a
// clock can count.
constexpr double SLOWEST_SPEED = 0.01;

std::optional<DisplayChoice> displayChoice(std::string_view value) {
    if (value == "auto") return DisplayChoice::Auto;
    if (value == "kitty") return DisplayChoice::Kitty;
    if (value == "sixel") return DisplayChoice::Sixel;
    if (value == "cells" || value == "terminal") return DisplayChoice::Cells;
    if (value == "none") return DisplayChoice::None;
    return std::nullopt;
}

// A pace: a plain decimal number, 0 (as fast as possible) or from SLOWEST_SPEED up to
// FASTEST_SPEED.
std::optional<double> speedValue(std::string_view text) {
    double speed = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), speed, std::chars_format::fixed);
    if (error != std::errc{} || end != text.data() + text.size() || !std::isfinite(speed)) return std::nullopt;
    if (speed != 0 && (speed < SLOWEST_SPEED || speed > FASTEST_SPEED)) return std::nullopt;
    return speed;
}

// The options that take a value, given as "--name VALUE" or "--name=VALUE".
enum class Valued { Snapshot, Record, Replay, Animation, Speed };
struct ValuedOption {
    std::string_view name;
    Valued which;
};
constexpr std::array<ValuedOption, 5> VALUED_OPTIONS{{{"--snapshot", Valued::Snapshot},
                                                      {"--record", Valued::Record},
                                                      {"--replay", Valued::Replay},
                                                      {"--animation", Valued::Animation},
                                                      {"--speed", Valued::Speed}}};

// Stores value for the option; an error text when it does not fit.
std::string take(Options& options, Valued which, std::string_view value) {
    switch (which) {
        case Valued::Snapshot: options.snapshotPath = std::string(value); break;
        case Valued::Record: options.recordPath = std::string(value); break;
        case Valued::Replay: options.replayPath = std::string(value); break;
        case Valued::Animation: options.animationPath = std::string(value); break;
        case Valued::Speed: {
            const auto speed = speedValue(value);
            if (!speed) return "--speed needs 0 or a number from 0.01 to 1000, not " + std::string(value);
            options.speed = *speed;
            break;
        }
    }
    return {};
}

// Reads a valued option at arguments[i], moving i past its value. Nothing when arguments[i] is
// none of them; an error text when its value is missing or wrong.
std::optional<std::string> takeValued(std::span<const std::string_view> arguments, std::size_t& i, Options& options) {
    const std::string_view argument = arguments[i];
    for (const ValuedOption& option : VALUED_OPTIONS) {
        if (!argument.starts_with(option.name)) continue;
        const std::string_view rest = argument.substr(option.name.size());
        if (rest.empty() && i + 1 < arguments.size()) return take(options, option.which, arguments[++i]);
        if (rest.size() > 1 && rest.front() == '=') return take(options, option.which, rest.substr(1));
        if (rest.empty() || rest == "=") return std::string(option.name) + " needs a value";
    }
    return std::nullopt;
}

// Options that only make sense together, or not at all together.
std::string checkCombination(const Options& options, bool speedGiven) {
    if (options.recordPath && options.replayPath) return "--record and --replay cannot be used together";
    if (speedGiven && !options.replayPath) return "--speed only sets the pace of a --replay";
    return {};
}

}  // namespace

ParsedOptions parseOptions(std::span<const std::string_view> arguments) {
    ParsedOptions parsed;
    Options& options = parsed.options;
    bool speedGiven = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        speedGiven = speedGiven || argument.starts_with("--speed");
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
        } else if (const auto valued = takeValued(arguments, i, options)) {
            parsed.error = *valued;
            if (!parsed.error.empty()) return parsed;
        } else {
            parsed.error = "unknown option: " + std::string(argument);
            return parsed;
        }
    }
    parsed.error = checkCombination(options, speedGiven);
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
           "  --record FILE                 keep a replay of this run in FILE, written as it goes\n"
           "  --replay FILE                 play the run kept in FILE again; the keyboard is not\n"
           "                                read and the ranking is left alone\n"
           "  --speed N                     play a replay at N times the game's pace, from 0.01\n"
           "                                to 1000 (0: as fast as possible)\n"
           "  --animation FILE.png          keep every picture of the run in FILE.png, an\n"
           "                                animated PNG\n"
           "  --help                        show this help and exit\n"
           "  --version                     show the version and exit\n"
           "\n"
           "The top five are kept in quelp.dat in the current directory.\n"
           "Exit status: 0 after a run, 1 when the ranking file cannot be opened or cannot keep\n"
           "the table, 2 for a wrong option, a replay that cannot be played or a file that\n"
           "cannot be written.\n";
}

std::string versionText() { return std::string("tsubahaki ") + TSUBAHAKI_VERSION + "\n"; }

}  // namespace tsubahaki::cli
