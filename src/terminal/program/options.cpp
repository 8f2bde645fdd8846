#include "terminal/program/options.h"

#include <getopt.h>

#include <algorithm>
#include <array>
#include <vector>

#include "terminal/program/option_spelling.h"
#include "terminal/program/ranking_choice.h"
#include "timing/pace_text.h"

namespace tsubahaki::terminal::program {
namespace {

std::optional<DisplayChoice> displayChoice(std::string_view value) {
    if (value == "auto") return DisplayChoice::Auto;
    if (value == "kitty") return DisplayChoice::Kitty;
    if (value == "sixel") return DisplayChoice::Sixel;
    if (value == "cells" || value == "terminal") return DisplayChoice::Cells;
    if (value == "none") return DisplayChoice::None;
    return std::nullopt;
}

// Reads a cell pattern by name into cells, or auto (none: the pick is left to the terminal's
// answers); false for any other name.
bool readCellsChoice(std::string_view value, std::optional<display::CellPattern>& cells) {
    using display::CellPattern;
    if (value == "auto") {
        cells.reset();
        return true;
    }
    for (const CellPattern pattern : {CellPattern::Half, CellPattern::Quadrant, CellPattern::Sextant}) {
        if (value == display::cellPatternName(pattern)) {
            cells = pattern;
            return true;
        }
    }
    return false;
}

// Every option, as getopt_long knows it: a value past any character, so that getopt's optopt
// names a long option unmistakably.
enum Code : int { HELP = 'h', VERSION = 256, DISPLAY, CELLS, SNAPSHOT, RECORD, REPLAY, ANIMATION, SPEED, FOLLOW,
                  RANKING, SCORES };
constexpr std::array<option, 14> LONG_OPTIONS{{{"help", no_argument, nullptr, HELP},
                                             {"version", no_argument, nullptr, VERSION},
                                             {"display", required_argument, nullptr, DISPLAY},
                                             {"cells", required_argument, nullptr, CELLS},
                                             {"snapshot", required_argument, nullptr, SNAPSHOT},
                                             {"record", required_argument, nullptr, RECORD},
                                             {"replay", required_argument, nullptr, REPLAY},
                                             {"animation", required_argument, nullptr, ANIMATION},
                                             {"speed", required_argument, nullptr, SPEED},
                                             {"follow", no_argument, nullptr, FOLLOW},
                                             {"ranking", required_argument, nullptr, RANKING},
                                             {"scores", no_argument, nullptr, SCORES},
                                             {nullptr, 0, nullptr, 0}}};
// '+': the options end at the first operand, as they do at "--"; ':': a missing value is told
// apart from an unknown option.
constexpr const char* SHORT_OPTIONS = "+:h";

// The option's name as the player writes it, "--name" or "-h".
std::string nameOf(int code) {
    for (const option& known : LONG_OPTIONS) {
        if (known.name && known.val == code) return std::string("--") + known.name;
    }
    return std::string("-") + static_cast<char>(code);
}

bool given(const std::vector<int>& codes, int code) {
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

// An option that names a file, given a second time, would leave one of the two files silently
// unread or unwritten: it is refused. A choice (--display, --cells, --speed) given again is
// simply made again, the last one standing.
bool namesAFile(int code) {
    return code == SNAPSHOT || code == RECORD || code == REPLAY || code == ANIMATION || code == RANKING;
}

// Stores the option's value; an error text when it does not fit. codes: the options given before.
std::string take(Options& options, int code, std::string_view value, const std::vector<int>& codes) {
    if (value.empty()) return nameOf(code) + " needs a value";
    if (namesAFile(code) && given(codes, code)) {
        return nameOf(code) + " is given twice: it names one file";
    }
    switch (code) {
        case DISPLAY: {
            const auto choice = displayChoice(value);
            if (!choice) return "unknown display: " + std::string(value);
            options.display = *choice;
            break;
        }
        case CELLS: {
            if (!readCellsChoice(value, options.cells)) return "unknown cell pattern: " + std::string(value);
            break;
        }
        case SNAPSHOT: options.snapshotPath = std::string(value); break;
        case RECORD: options.recordPath = std::string(value); break;
        case REPLAY: options.replayPath = std::string(value); break;
        case ANIMATION: options.animationPath = std::string(value); break;
        case RANKING: options.rankingPath = std::string(value); break;
        case SPEED: {
            const auto speed = timing::paceFromText(value);
            if (!speed) return timing::paceRefusal(value);
            options.speed = *speed;
            break;
        }
        default: break;
    }
    return {};
}

// The long options whose names start with typed, in the usage's order: getopt_long takes an
// abbreviation only when there is one.
std::vector<std::string_view> namesStartingWith(std::string_view typed) {
    std::vector<std::string_view> names;
    for (const option& known : LONG_OPTIONS) {
        if (known.name && std::string_view(known.name).starts_with(typed)) names.emplace_back(known.name);
    }
    return names;
}

std::string listed(const std::vector<std::string_view>& names) {
    std::string text;
    for (const std::string_view name : names) text += (text.empty() ? "--" : ", --") + std::string(name);
    return text;
}

// A long option getopt_long did not take, given as typed ("--name" or "--name=value"): the
// start of several names, or no option at all, then with the one it was likely meant to be.
std::string unknownLongOption(std::string_view given) {
    std::string_view typed = given.substr(0, given.find('='));
    if (typed.starts_with("--")) typed.remove_prefix(2);
    const std::vector<std::string_view> starting = namesStartingWith(typed);
    if (!typed.empty() && starting.size() > 1) return "--" + std::string(typed) + " is ambiguous: " + listed(starting);
    std::string error = "unknown option: --" + std::string(typed);
    const std::optional<std::string_view> meant = closestName(typed, namesStartingWith(""));
    if (meant) error += " (did you mean --" + std::string(*meant) + "?)";
    return error;
}

// What getopt_long refused, in words: `given` is the argument it stopped at when that was long
// (an unknown long option, or one given a value it does not take); `code` is getopt's optopt.
std::string refusal(int found, int code, std::string_view given) {
    if (found == ':') return nameOf(code) + " needs a value";
    if (code == 0) return unknownLongOption(given);
    // Only the long options without a value refuse a known one: -h takes no value to refuse.
    if (code == HELP || code == VERSION || code == FOLLOW || code == SCORES) return nameOf(code) + " takes no value";
    return "unknown option: -" + std::string(1, static_cast<char>(code));
}

// --scores shows the table and plays nothing: of a run's options only --ranking, which names the
// table, goes with it. The first other one given is named.
std::string checkScores(const std::vector<int>& codes) {
    for (const int code : codes) {
        if (code != SCORES && code != RANKING && code != HELP && code != VERSION) {
            return nameOf(code) + " cannot be used with --scores";
        }
    }
    return {};
}

// Options that only make sense together, or not at all together; codes are the options given.
std::string checkCombination(const Options& options, const std::vector<int>& codes) {
    if (options.scores) return checkScores(codes);
    if (options.recordPath && options.replayPath) return "--record and --replay cannot be used together";
    if (given(codes, SPEED) && !options.replayPath) return "--speed only sets the pace of a --replay";
    if (options.follow && !options.replayPath) return "--follow only follows a --replay";
    return {};
}

// Where the usage says the table is kept.
std::string rankingPlace() {
    const std::string_view path = buildRankingPath();
    const std::string place =
        path.starts_with('/') ? std::string(path) : std::string(path) + " in the current directory";
    return "The top five are kept in " + place + ",\nunless --ranking names another file.\n";
}

// The arguments as getopt_long takes them: a program name first, writable, ending in null.
class ArgumentVector {
public:
    explicit ArgumentVector(std::span<const std::string_view> arguments) {
        strings_.emplace_back("tsubahaki");
        for (const std::string_view argument : arguments) strings_.emplace_back(argument);
        for (std::string& text : strings_) pointers_.push_back(text.data());
        pointers_.push_back(nullptr);
    }
    int count() const { return static_cast<int>(strings_.size()); }
    char** values() { return pointers_.data(); }

private:
    std::vector<std::string> strings_;
    std::vector<char*> pointers_;
};

}  // namespace

std::optional<Options> parseOptions(std::span<const std::string_view> arguments, std::string& error) {
    Options options;
    ArgumentVector argv(arguments);
    std::vector<int> codes;
    // getopt keeps its place in globals: start afresh (0 also resets glibc's own state), and
    // let nothing be printed but this program's own one-line message.
    optind = 0;
    opterr = 0;
    for (;;) {
        const int found = getopt_long(argv.count(), argv.values(), SHORT_OPTIONS, LONG_OPTIONS.data(), nullptr);
        if (found == -1) break;
        if (found == '?' || found == ':') error = refusal(found, optopt, argv.values()[optind - 1]);
        else if (found == HELP) options.help = true;
        else if (found == VERSION) options.version = true;
        else if (found == FOLLOW) options.follow = true;
        else if (found == SCORES) options.scores = true;
        else error = take(options, found, optarg, codes);
        if (!error.empty()) return std::nullopt;
        codes.push_back(found);
    }
    // The game takes no operands: whatever is left after the options (or after "--") is refused.
    if (optind < argv.count()) {
        error = "unexpected argument: " + std::string(argv.values()[optind]);
        return std::nullopt;
    }
    error = checkCombination(options, codes);
    if (!error.empty()) return std::nullopt;
    return options;
}

std::string refusalText(std::string_view error) {
    return "tsubahaki: " + std::string(error) + "\nTry 'tsubahaki --help' for more information.\n";
}

// Every line within 80 columns, the narrowest terminal the game plays in.
std::string usageText() {
    return "Usage: tsubahaki [OPTION]...\n"
           "Spit on the cars to recolour them; do not spit on the factory manager.\n"
           "Keys: w a s d move, t spits.\n"
           "\n"
           "  --display=auto|kitty|sixel|cells|none\n"
           "                                where the picture is shown: kitty and sixel\n"
           "                                as images, cells as coloured characters\n"
           "                                (also called terminal); auto asks the\n"
           "                                terminal and takes the first it can show of\n"
           "                                kitty, sixel, cells\n"
           "  --cells=auto|half|quadrant|sextant\n"
           "                                how finely the cells draw the picture: 2, 4\n"
           "                                or 6 pixels a cell; auto takes sextants where\n"
           "                                the terminal is known to draw them,\n"
           "                                quadrants where it draws block characters\n"
           "                                itself, half blocks everywhere else\n"
           "  --snapshot FILE.png           keep the last picture in FILE.png: written at\n"
           "                                every key wait and at the end\n"
           "  --record FILE                 keep a replay of this run in FILE, written as\n"
           "                                it goes\n"
           "  --replay FILE                 play the run kept in FILE again; the keyboard\n"
           "                                is not read and the ranking is left alone\n"
           "  --speed N                     play a replay at N times the game's pace,\n"
           "                                from 0.01 to 1000 (0: as fast as possible),\n"
           "                                written as digits and one point at most\n"
           "  --follow                      with --replay: watch a run while it is\n"
           "                                recorded, waiting for its keys as they are\n"
           "                                written\n"
           "  --animation FILE.png          keep every picture of the run in FILE.png, an\n"
           "                                animated PNG\n"
           "  --ranking FILE                keep the top five in FILE (a replay leaves\n"
           "                                the ranking alone)\n"
           "  --scores                      show the top five and exit, playing nothing;\n"
           "                                of the other options only --ranking goes\n"
           "                                with it\n"
           "  -h, --help                    show this help and exit\n"
           "  --version                     show the version and exit\n"
           "\n"
           "A value follows its option as the next argument or after '='\n"
           "(--speed 4, --speed=4); -- ends the options.\n"
           "\n" +
           rankingPlace() +
           "Exit status: 0 after a run, 1 when the ranking file cannot be opened or\n"
           "cannot keep the table (or a setgid install cannot give up its group, or the\n"
           "system gives no random seed), 2 for a wrong option, a replay that cannot be\n"
           "played or followed, or a file (or this help) that cannot be written.\n";
}

std::string versionText() { return std::string("tsubahaki ") + TSUBAHAKI_VERSION + "\n"; }

}  // namespace tsubahaki::terminal::program
