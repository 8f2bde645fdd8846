/*
 * Runs argument lists through parseOptions and checks either the options that come out or the
 * exact words of the refusal. Most tests are tables: accepted lists are paired with a predicate on
 * the options, refused ones with their message, and a failing row is labelled with its command
 * line. The usage and refusal texts are checked as the player would read them. All these parses
 * share one process, and with it getopt's global state, so the tests also rely on each parse
 * starting over, which one of them checks directly.
 */
#include "terminal/program/options.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "text/terminal_columns.h"
#include "text/utf8.h"

namespace tsubahaki::terminal::program {
namespace {

// The options, or the defaults when refused, with the reason: one value for table checks.
struct ParsedOptions {
    // After a refusal a field check cannot tell a refused list from one that left the field at its
    // default, so a test expecting a default value must check error too.
    Options options;
    std::string error;
};

// The list holds the arguments alone, with no program name in front. Nothing is asserted here: a
// refusal comes back as a value, so a test can expect either outcome.
ParsedOptions parse(std::vector<std::string_view> arguments) {
    ParsedOptions parsed;
    // parseOptions returns an empty optional when it refuses and writes the reason through its
    // second parameter; value_or then fills in default options.
    parsed.options = parseOptions(arguments, parsed.error).value_or(Options{});
    return parsed;
}

TEST(OptionsTest, NoArgumentsPlayWithTheAutomaticDisplay) {
    const ParsedOptions parsed = parse({});
    EXPECT_TRUE(parsed.error.empty());
    EXPECT_FALSE(parsed.options.help);
    EXPECT_FALSE(parsed.options.version);
    EXPECT_EQ(parsed.options.display, DisplayChoice::Auto);
    // An unset pattern is how "auto" is represented; "--cells=auto" gives the same empty value
    // further down.
    EXPECT_FALSE(parsed.options.cells) << "the cell pattern is picked for the terminal";
    EXPECT_FALSE(parsed.options.snapshotPath);
    EXPECT_FALSE(parsed.options.recordPath);
    EXPECT_FALSE(parsed.options.replayPath);
    EXPECT_FALSE(parsed.options.follow);
    EXPECT_FALSE(parsed.options.animationPath);
    EXPECT_FALSE(parsed.options.rankingPath) << "the build's ranking file";
    EXPECT_EQ(parsed.options.speed, 1.0);
}

TEST(OptionsTest, RecordReplaySpeedAndAnimationTakeTheirValueEitherWay) {
    EXPECT_EQ(parse({"--record", "run.rep"}).options.recordPath, "run.rep");
    EXPECT_EQ(parse({"--record=a b.rep"}).options.recordPath, "a b.rep");
    EXPECT_EQ(parse({"--replay", "run.rep"}).options.replayPath, "run.rep");
    EXPECT_EQ(parse({"--replay=run.rep", "--animation=run.png"}).options.animationPath, "run.png");
    // The word after an option that needs a value is consumed whatever it looks like, so leading
    // dashes do not turn it into an option.
    EXPECT_EQ(parse({"--animation", "--weird.png"}).options.animationPath, "--weird.png") << "the value is taken as it is";
    // The speeds are compared exactly: "0.01" passes only if its text becomes the same double as
    // the literal 0.01. Both ends of the range, 0.01 and 1000, are included, as is 0, which lies
    // outside the range but is allowed on its own.
    const struct {
        std::string_view given;
        double speed;
    } speeds[] = {{"0", 0.0}, {"1", 1.0}, {"2.5", 2.5}, {"0.25", 0.25}, {"0.01", 0.01}, {"1000", 1000.0}};
    for (const auto& c : speeds) {
        // The replay is there because a speed without one is refused.
        const ParsedOptions parsed = parse({"--replay", "run.rep", "--speed", c.given});
        EXPECT_EQ(parsed.error, "") << c.given;
        EXPECT_EQ(parsed.options.speed, c.speed) << c.given;
    }
    // The speed comes before the replay it depends on, so the dependency can only be judged once
    // the whole list has been read.
    EXPECT_EQ(parse({"--speed=4", "--replay", "run.rep"}).options.speed, 4.0);
}

// The pace is read by the rule the page shares (its own tests hold the cases): a way of writing
// it that rule refuses is refused here with the same words.
TEST(OptionsTest, APaceTakesTheSharedRuleAndItsWords) {
    // The first three are refused for how they are written, or for size as well: "-0" equals 0 and
    // "0x10" would be 16, both allowed values, yet neither spelling is accepted. "1001" and
    // "0.009" lie just outside the two ends.
    for (const std::string_view given : {"-0", "1e18", "0x10", "inf", "1001", "0.009"}) {
        EXPECT_EQ(parse({"--replay", "r", "--speed", given}).error,
                  "--speed needs 0 or a number from 0.01 to 1000, not " + std::string(given));
    }
    for (const std::string_view given : {"0", "0.01", "007", "1000.0"}) {
        EXPECT_TRUE(parse({"--replay", "r", "--speed", given}).error.empty()) << given;
    }
    // An empty value counts as a missing one, so the message is not the one about the range.
    EXPECT_EQ(parse({"--replay", "r", "--speed="}).error, "--speed needs a value");
}

TEST(OptionsTest, HelpVersionDisplayAndSnapshot) {
    EXPECT_TRUE(parse({"--help"}).options.help);
    EXPECT_TRUE(parse({"-h"}).options.help);
    EXPECT_TRUE(parse({"--version"}).options.version);
    EXPECT_NE(versionText().find(TSUBAHAKI_VERSION), std::string::npos);
    // "terminal" and "cells" are two spellings of the same choice.
    EXPECT_EQ(parse({"--display=terminal"}).options.display, DisplayChoice::Cells);
    EXPECT_EQ(parse({"--display=cells"}).options.display, DisplayChoice::Cells);
    EXPECT_EQ(parse({"--display=kitty"}).options.display, DisplayChoice::Kitty);
    EXPECT_EQ(parse({"--display=sixel"}).options.display, DisplayChoice::Sixel);
    EXPECT_EQ(parse({"--display=none"}).options.display, DisplayChoice::None);
    EXPECT_EQ(parse({"--display=auto"}).options.display, DisplayChoice::Auto);
    EXPECT_EQ(parse({"--snapshot", "out.png"}).options.snapshotPath, "out.png");
    EXPECT_EQ(parse({"--snapshot=a b.png", "--display=none"}).options.snapshotPath, "a b.png");
}

TEST(OptionsTest, UnknownOrIncompleteOptionsAreErrors) {
    // These rows only require that some reason is given; the exact words are checked in a later
    // table. "1e3" would be 1000, inside the range, but exponents are refused. "--help" does not
    // excuse a wrong option after it.
    for (const auto& bad : std::vector<std::vector<std::string_view>>{
             {"--nope"}, {"-x"}, {"play"}, {"--help=yes"}, {"--display=window"}, {"--display"}, {"--snapshot"},
             {"--snapshot="}, {"--help", "--bogus"}, {"--record"}, {"--replay="}, {"--animation"},
             {"--recorder=x"}, {"--replay", "r", "--speed"}, {"--replay", "r", "--speed", "-1"},
             {"--replay", "r", "--speed", "fast"}, {"--replay", "r", "--speed", "nan"},
             {"--replay", "r", "--speed", "1e3"}, {"--replay", "r", "--speed", "1001"},
             {"--replay", "r", "--speed", "0.000000000000000000001"}, {"--replay", "r", "--speed", "0.009"},
             {"--replay", "r", "--speed", "2x"}}) {
        EXPECT_FALSE(parse(bad).error.empty()) << bad.front();
    }
}

std::string joined(const std::vector<std::string_view>& arguments) {
    std::string text;
    // The separator is left out while the text is still empty, so {"--re", "x"} becomes "--re x"
    // with no leading space.
    for (const std::string_view argument : arguments) text += std::string(text.empty() ? "" : " ") + std::string(argument);
    return text;
}

// Every option with a value takes it as "--opt=V" or as "--opt V", and "--" ends the options.
TEST(OptionsTest, EachValueIsTakenEitherWayAndTheOptionsEndAtTheDoubleDash) {
    struct Case {
        std::vector<std::string_view> arguments;
        // A predicate lets each row look only at the fields it is about, instead of spelling out a
        // whole Options value.
        std::function<bool(const Options&)> holds;
    };
    // Rows to keep in mind when changing the parser: a repeated choice takes the last value, and a
    // later "--cells auto" clears an earlier pattern. A "--" directly after an option that needs a
    // value is that value, so "--snapshot --" names a file called "--"; only where an option could
    // start does it end the options.
    const Case cases[] = {
        {{"--display", "cells"}, [](const Options& o) { return o.display == DisplayChoice::Cells; }},
        {{"--display=cells"}, [](const Options& o) { return o.display == DisplayChoice::Cells; }},
        {{"--display", "none", "--display", "kitty"}, [](const Options& o) { return o.display == DisplayChoice::Kitty; }},
        {{"--cells", "half"}, [](const Options& o) { return o.cells == display::CellPattern::Half; }},
        {{"--cells=quadrant"}, [](const Options& o) { return o.cells == display::CellPattern::Quadrant; }},
        {{"--cells", "sextant"}, [](const Options& o) { return o.cells == display::CellPattern::Sextant; }},
        {{"--cells=sextant", "--cells", "auto"}, [](const Options& o) { return !o.cells; }},
        {{"--cells=auto"}, [](const Options& o) { return !o.cells; }},
        // A pattern given for a picture that is not cells is kept, and simply unused.
        {{"--display=kitty", "--cells=quadrant"},
         [](const Options& o) { return o.display == DisplayChoice::Kitty && o.cells == display::CellPattern::Quadrant; }},
        {{"--cells", "half", "--display", "none"},
         [](const Options& o) { return o.display == DisplayChoice::None && o.cells == display::CellPattern::Half; }},
        {{"--snapshot", "a.png"}, [](const Options& o) { return o.snapshotPath == "a.png"; }},
        {{"--snapshot=a.png"}, [](const Options& o) { return o.snapshotPath == "a.png"; }},
        {{"--record", "r.rep"}, [](const Options& o) { return o.recordPath == "r.rep"; }},
        {{"--record=r.rep"}, [](const Options& o) { return o.recordPath == "r.rep"; }},
        {{"--replay", "r.rep"}, [](const Options& o) { return o.replayPath == "r.rep"; }},
        {{"--replay=r.rep"}, [](const Options& o) { return o.replayPath == "r.rep"; }},
        {{"--animation", "-a.png"}, [](const Options& o) { return o.animationPath == "-a.png"; }},
        {{"--animation=--"}, [](const Options& o) { return o.animationPath == "--"; }},
        {{"--replay", "r", "--speed", "3"}, [](const Options& o) { return o.speed == 3.0; }},
        {{"--replay", "r", "--speed=0"}, [](const Options& o) { return o.speed == 0.0; }},
        {{"--follow", "--replay", "r"}, [](const Options& o) { return o.follow && o.replayPath == "r"; }},
        {{"--replay=r", "--follow", "--speed", "2"}, [](const Options& o) { return o.follow && o.speed == 2.0; }},
        {{"--snapshot", "--"}, [](const Options& o) { return o.snapshotPath == "--"; }},
        {{"--ranking", "/srv/t/quelp.dat"}, [](const Options& o) { return o.rankingPath == "/srv/t/quelp.dat"; }},
        {{"--ranking=my table.dat"}, [](const Options& o) { return o.rankingPath == "my table.dat"; }},
        // A replay leaves the ranking alone; the file named is still kept from being written over.
        {{"--replay", "r", "--ranking", "t.dat"}, [](const Options& o) { return o.rankingPath == "t.dat"; }},
        {{"-h"}, [](const Options& o) { return o.help; }},
        {{"--version", "--"}, [](const Options& o) { return o.version && !o.help; }},
        {{"--"}, [](const Options& o) { return !o.help && o.display == DisplayChoice::Auto; }},
        {{"--display", "none", "--"}, [](const Options& o) { return o.display == DisplayChoice::None; }},
    };
    for (const Case& c : cases) {
        const ParsedOptions parsed = parse(c.arguments);
        // Some predicates, such as those for "--cells=auto" and a lone "--", also hold for the
        // defaults that stand in after a refusal. The empty error is what shows that the list was
        // accepted.
        EXPECT_EQ(parsed.error, "") << joined(c.arguments);
        EXPECT_TRUE(c.holds(parsed.options)) << joined(c.arguments);
    }
}

// What is refused, and the line that says why.
TEST(OptionsTest, EachRefusalSaysWhatWasWrong) {
    struct Case {
        std::vector<std::string_view> arguments;
        std::string error;
    };
    // An unknown option is named without its value, so "--nope=3" reports "--nope". In "-hx" the
    // known "h" is passed over and "x" is reported. "--recorder" is longer than "--record", so it
    // is no abbreviation of it and gets a suggestion instead. Ambiguous names are listed in a
    // fixed order that is not alphabetical, so "--snapshot" and "--speed" come before "--scores".
    // Pattern names are case sensitive. After "--" even "--help" is a plain argument, and no plain
    // argument is accepted.
    const Case cases[] = {
        {{"--nope"}, "unknown option: --nope"},
        {{"--nope=3"}, "unknown option: --nope"},
        {{"-x"}, "unknown option: -x"},
        {{"-hx"}, "unknown option: -x"},
        {{"--recorder=x"}, "unknown option: --recorder (did you mean --record?)"},
        {{"--dispaly=cells"}, "unknown option: --dispaly (did you mean --display?)"},
        {{"--replya", "r"}, "unknown option: --replya (did you mean --replay?)"},
        {{"--frobnicate"}, "unknown option: --frobnicate"},
        // getopt_long takes the start of one name for the option; the start of several is refused.
        {{"--re", "x"}, "--re is ambiguous: --record, --replay"},
        {{"--re=x"}, "--re is ambiguous: --record, --replay"},
        {{"--s"}, "--s is ambiguous: --snapshot, --speed, --scores"},
        {{"--scores=1"}, "--scores takes no value"},
        {{"--help=yes"}, "--help takes no value"},
        {{"--version=2"}, "--version takes no value"},
        {{"--replay", "r", "--follow=yes"}, "--follow takes no value"},
        {{"--display"}, "--display needs a value"},
        {{"--display="}, "--display needs a value"},
        {{"--display", "window"}, "unknown display: window"},
        {{"--display=window"}, "unknown display: window"},
        {{"--cells"}, "--cells needs a value"},
        {{"--cells="}, "--cells needs a value"},
        {{"--cells", "octant"}, "unknown cell pattern: octant"},
        {{"--cells=Sextant"}, "unknown cell pattern: Sextant"},
        {{"--cells=halves"}, "unknown cell pattern: halves"},
        {{"--snapshot"}, "--snapshot needs a value"},
        {{"--snapshot="}, "--snapshot needs a value"},
        {{"--record", ""}, "--record needs a value"},
        {{"--replay="}, "--replay needs a value"},
        {{"--animation"}, "--animation needs a value"},
        {{"--ranking"}, "--ranking needs a value"},
        {{"--ranking="}, "--ranking needs a value"},
        {{"--replay", "r", "--speed"}, "--speed needs a value"},
        {{"--replay", "r", "--speed", "fast"}, "--speed needs 0 or a number from 0.01 to 1000, not fast"},
        {{"--replay", "r", "--speed=1001"}, "--speed needs 0 or a number from 0.01 to 1000, not 1001"},
        {{"play"}, "unexpected argument: play"},
        {{"--", "play"}, "unexpected argument: play"},
        {{"--", "--help"}, "unexpected argument: --help"},
        {{"-"}, "unexpected argument: -"},
        {{"play", "--help"}, "unexpected argument: play"},
        {{"--display", "none", "--", "--display=kitty"}, "unexpected argument: --display=kitty"},
        {{"--help", "--bogus"}, "unknown option: --bogus"},
    };
    for (const Case& c : cases) EXPECT_EQ(parse(c.arguments).error, c.error) << joined(c.arguments);
}

// getopt keeps its place between calls: each parse must start from the first argument again.
TEST(OptionsTest, EachParseStartsAfresh) {
    // This parse ends in a refusal, which leaves getopt's place beyond the first argument. If the
    // next parse went on from there, it would skip the start of its own list.
    EXPECT_EQ(parse({"-hx"}).error, "unknown option: -x");
    EXPECT_EQ(parse({"--display", "cells", "--snapshot", "s.png"}).options.snapshotPath, "s.png");
    // The four arguments read just before leave getopt's place past the end of this one-word list,
    // so without a restart "-x" would not be seen and no error would come back.
    EXPECT_EQ(parse({"-x"}).error, "unknown option: -x");
    EXPECT_TRUE(parse({"-h"}).options.help);
}

TEST(OptionsTest, TheUsageListsEveryOptionAndBothWaysToAskForHelp) {
    const std::string usage = usageText();
    // This list is kept by hand and not taken from the parser, so a new option has to be added
    // here to be covered. Each entry only has to appear somewhere in the text.
    for (const std::string_view listed : {"-h, --help", "--version", "--display", "--cells=auto|half|quadrant|sextant",
                                          "--snapshot", "--record", "--replay", "--speed", "--follow", "--animation",
                                          "--ranking FILE", "--scores"}) {
        EXPECT_NE(usage.find(listed), std::string::npos) << listed;
    }
}

// The columns a line takes in the terminal, its characters read as UTF-8.
std::size_t columnsOf(std::string_view line) {
    std::size_t columns = 0;
    while (!line.empty()) {
        const text::Utf8Sequence character = text::decodeUtf8(line);
        // Bytes and columns differ, so the line is decoded character by character. A sequence that
        // is not valid counts as one column.
        columns += character.status == text::Utf8Status::Valid ? text::terminalColumns(character.codePoint) : 1;
        // The loop ends only if each decoded sequence, a malformed one included, has a length of
        // at least 1.
        line.remove_prefix(character.length);
    }
    return columns;
}

TEST(OptionsTest, EveryLineOfTheUsageFitsAnEightyColumnTerminal) {
    const std::string usage = usageText();
    // The loop below only measures text that ends in a newline, so an unterminated last line would
    // go unchecked, and an empty usage text would pass with nothing measured.
    ASSERT_TRUE(usage.ends_with('\n'));
    std::size_t start = 0;
    // The next search begins at the start set in the body. For "ab\ncd\n" end is 2 and then 5
    // while start is 0 and then 3, giving "ab" and "cd"; the search from 6 finds nothing and the
    // loop stops.
    for (std::size_t end = usage.find('\n'); end != std::string::npos; end = usage.find('\n', start)) {
        // The view is made before substr is called, so the line points into usage, which outlives
        // it. Calling substr on the string itself would give a temporary and leave the view
        // dangling.
        const std::string_view line = std::string_view(usage).substr(start, end - start);
        EXPECT_LE(columnsOf(line), 80u) << line;
        start = end + 1;
    }
}

// A refusal is the reason and where to read more, so that the reason is still on the screen when
// the player looks.
TEST(OptionsTest, ARefusalIsTheReasonThenOneLinePointingToTheHelp) {
    for (const auto& arguments : std::vector<std::vector<std::string_view>>{{"--dispaly=cells"}, {"--re", "x"}}) {
        const std::string error = parse(arguments).error;
        // An accepted list would leave an empty reason, and the comparison below would then say
        // nothing about a real refusal.
        ASSERT_FALSE(error.empty()) << joined(arguments);
        // The reason carries neither the program's name nor a newline; refusalText adds both.
        EXPECT_EQ(refusalText(error), "tsubahaki: " + error + "\nTry 'tsubahaki --help' for more information.\n");
    }
}

}  // namespace
}  // namespace tsubahaki::terminal::program

namespace tsubahaki::terminal::program {
namespace {

TEST(OptionsTest, OptionsThatCannotGoTogetherAreErrors) {
    EXPECT_EQ(parse({"--record", "a.rep", "--replay", "b.rep"}).error, "--record and --replay cannot be used together");
    EXPECT_EQ(parse({"--speed", "2"}).error, "--speed only sets the pace of a --replay");
    EXPECT_EQ(parse({"--follow"}).error, "--follow only follows a --replay");
    // Recording does not stand in for a replay: "--follow" is refused just as it is alone.
    EXPECT_EQ(parse({"--record", "a.rep", "--follow"}).error, "--follow only follows a --replay");
    // Recording, animation and snapshot do not exclude one another.
    EXPECT_EQ(parse({"--record", "a.rep", "--animation", "a.png", "--snapshot", "s.png"}).error, "");
}

// --scores shows a table and plays nothing: only the option naming the table goes with it.
TEST(OptionsTest, ScoresTakesTheRankingFileAndNoOptionOfARun) {
    EXPECT_TRUE(parse({"--scores"}).options.scores);
    EXPECT_FALSE(parse({}).options.scores);
    const ParsedOptions named = parse({"--scores", "--ranking", "mine.dat"});
    EXPECT_EQ(named.error, "");
    EXPECT_TRUE(named.options.scores);
    EXPECT_EQ(named.options.rankingPath, "mine.dat");
    // "--sc" can only begin "--scores", whereas "--s" also begins "--snapshot" and "--speed" and
    // is refused as ambiguous.
    EXPECT_EQ(parse({"--ranking=mine.dat", "--sc"}).error, "") << "the start of its name, as any option";
    // The default for help is false, so a true value also shows that the list was not refused.
    EXPECT_TRUE(parse({"--scores", "--help"}).options.help) << "asking for help is never wrong";
    struct Case {
        std::vector<std::string_view> arguments;
        std::string error;
    };
    // The message names the other option whichever side of "--scores" it stands on. Where a replay
    // comes with "--speed" or "--follow", the replay is the one reported, not the option that
    // depends on it.
    const Case cases[] = {
        {{"--scores", "--display=none"}, "--display cannot be used with --scores"},
        {{"--cells", "half", "--scores"}, "--cells cannot be used with --scores"},
        {{"--scores", "--snapshot", "s.png"}, "--snapshot cannot be used with --scores"},
        {{"--scores", "--record", "a.rep"}, "--record cannot be used with --scores"},
        {{"--replay", "a.rep", "--scores"}, "--replay cannot be used with --scores"},
        {{"--scores", "--replay", "a.rep", "--speed", "2"}, "--replay cannot be used with --scores"},
        {{"--scores", "--replay", "a.rep", "--follow"}, "--replay cannot be used with --scores"},
        {{"--scores", "--animation", "a.png"}, "--animation cannot be used with --scores"},
        {{"--scores", "play"}, "unexpected argument: play"},
    };
    for (const Case& c : cases) EXPECT_EQ(parse(c.arguments).error, c.error) << joined(c.arguments);
}

// Two files named where one is used would leave one silently unwritten or unread; a choice made
// twice stands as last made.
TEST(OptionsTest, AnOptionNamingAFileIsGivenOnce) {
    // Giving the same file twice is refused as well, so the names are not compared. An
    // abbreviation counts as the option it stands for: "--rec" followed by "--record" is a repeat,
    // reported under the full name.
    const struct {
        std::vector<std::string_view> arguments;
        std::string error;
    } cases[] = {
        {{"--record", "a", "--record", "b"}, "--record is given twice: it names one file"},
        {{"--record=a", "--record=a"}, "--record is given twice: it names one file"},
        {{"--replay", "a", "--replay=b"}, "--replay is given twice: it names one file"},
        {{"--snapshot", "a.png", "--display=none", "--snapshot", "b.png"},
         "--snapshot is given twice: it names one file"},
        {{"--animation", "a.png", "--animation", "b.png"}, "--animation is given twice: it names one file"},
        {{"--ranking", "a", "--ranking", "b"}, "--ranking is given twice: it names one file"},
        {{"--scores", "--ranking", "a", "--ranking", "b"}, "--ranking is given twice: it names one file"},
        {{"--rec", "a", "--record", "b"}, "--record is given twice: it names one file"},
    };
    for (const auto& c : cases) {
        const ParsedOptions parsed = parse(c.arguments);
        EXPECT_EQ(parsed.error, c.error) << joined(c.arguments);
        EXPECT_EQ(refusalText(parsed.error),
                  "tsubahaki: " + c.error + "\nTry 'tsubahaki --help' for more information.\n");
    }
    // Options that name no file may be repeated: the last speed or display holds, and a second
    // "--follow" changes nothing.
    EXPECT_EQ(parse({"--replay", "r", "--speed", "2", "--speed", "3"}).options.speed, 3.0);
    EXPECT_EQ(parse({"--display=none", "--display=cells"}).options.display, DisplayChoice::Cells);
    EXPECT_TRUE(parse({"--replay", "r", "--follow", "--follow"}).options.follow);
}

}  // namespace
}  // namespace tsubahaki::terminal::program
