/*
 * Turns the argument list into one WindowsOptions value, or a one-line reason in error. Each
 * argument is split at its first '='; a name that needs a value goes through take, anything else
 * must be a flag, and the rules between options are checked only after the whole list is read, so
 * their order does not matter. take reads an empty error as success, so the caller has to pass
 * error in empty.
 */
#include "windows/windows_options.h"

#include "timing/pace_text.h"

namespace tsubahaki::windows {
namespace {

// take handles --speed in its last branches, without testing the name, so a name added here needs
// a branch of its own there.
constexpr const char* VALUED[] = {"--display", "--ranking", "--record", "--replay", "--speed"};

bool takesValue(const std::string& name) {
    for (const char* valued : VALUED) {
        if (name == valued) return true;
    }
    return false;
}

// The match is exact: "GDI" gives nothing, just as an unknown word does.
std::optional<DisplayChoice> displayNamed(const std::string& value) {
    if (value == "gdi") return DisplayChoice::Gdi;
    if (value == "none") return DisplayChoice::None;
    return std::nullopt;
}

// One option with its value; false, with the reason, when it is not one the game knows.
bool take(WindowsOptions& options, const std::string& name, const std::string& value, std::string& error) {
    if (name == "--display") {
        // A refused value leaves display empty, which otherwise means the option was not given;
        // the error set next ends the parse before the two can be confused.
        options.display = displayNamed(value);
        if (!options.display) error = "--display takes gdi or none, not '" + value + "'";
    } else if (name == "--ranking") {
        options.rankingPath = value;
    } else if (name == "--record") {
        options.recordPath = value;
    } else if (name == "--replay") {
        options.replayPath = value;
    } else if (const std::optional<double> pace = timing::paceFromText(value)) {
        options.speed = *pace;
    } else {
        error = timing::paceRefusal(value);
    }
    return error.empty();
}

// Each assignment is also the result, so setting a flag reports success. The parse goes on after
// it: --help followed by an unknown option is still an error.
bool takeFlag(WindowsOptions& options, const std::string& name, std::string& error) {
    if (name == "-h" || name == "--help") return options.help = true;
    if (name == "--version") return options.version = true;
    error = "unknown option " + name + " (--help lists them)";
    return false;
}

// Speed is compared with its default, so --speed 1 without a replay passes, while --speed 0 or 4
// is refused.
std::string checkTogether(const WindowsOptions& options) {
    if (options.recordPath && options.replayPath) return "--record and --replay cannot be used together";
    if (options.speed != 1 && !options.replayPath) return "--speed only sets the pace of a --replay";
    return {};
}

}  // namespace

std::optional<WindowsOptions> parseWindowsOptions(const std::vector<std::string>& arguments,
                                                  const std::string& defaultRanking, std::string& error) {
    WindowsOptions options;
    options.rankingPath = defaultRanking;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        const std::size_t equals = argument.find('=');
        // Without '=' equals is npos, and substr then takes the whole argument as the name.
        const std::string name = argument.substr(0, equals);
        if (!takesValue(name)) {
            // A flag takes no value: for --help=1 takeFlag is not even called, error is still
            // empty, and the message is made here. When takeFlag itself refuses, its own message
            // stays.
            if (equals != std::string::npos || !takeFlag(options, argument, error)) {
                if (error.empty()) error = "unknown option " + name + " (--help lists them)";
                return std::nullopt;
            }
            continue;
        }
        if (equals == std::string::npos && i + 1 == arguments.size()) {
            error = name + " needs a value";
            return std::nullopt;
        }
        // Only the first '=' splits, so --record=a=b records to a=b. Otherwise the next argument
        // is used up as the value whatever it looks like: --record --replay names a file called
        // --replay. The check above keeps ++i inside the list.
        const std::string value = equals != std::string::npos ? argument.substr(equals + 1) : arguments[++i];
        if (!take(options, name, value, error)) return std::nullopt;
    }
    error = checkTogether(options);
    if (!error.empty()) return std::nullopt;
    return options;
}

// The speed range and the default ranking name are plain text here and do not follow a change in
// the code that sets them.
std::string windowsUsageText() {
    return "Usage: tsubahaki [OPTION]...\n"
           "Spit on the cars to recolour them; do not spit on the factory manager.\n"
           "Keys: w a s d move, t spits.\n"
           "\n"
           "  --display=gdi|none            where the picture is shown: gdi paints it on\n"
           "                                the console's own window with the Windows\n"
           "                                graphics interface (the default where the\n"
           "                                console has a window); none shows nothing\n"
           "  --record FILE                 keep a replay of this run in FILE, written as\n"
           "                                it goes\n"
           "  --replay FILE                 play the run kept in FILE again; the keyboard\n"
           "                                is not read and the ranking is left alone\n"
           "  --speed N                     play a replay at N times the game's pace,\n"
           "                                from 0.01 to 1000 (0: as fast as possible)\n"
           "  --ranking FILE                keep the top five in FILE (quelp.dat in the\n"
           "                                current folder when not given)\n"
           "  -h, --help                    show this help and exit\n"
           "  --version                     show the version and exit\n"
           "\n"
           "A value follows its option as the next argument or after '='\n"
           "(--speed 4, --speed=4).\n";
}

}  // namespace tsubahaki::windows
