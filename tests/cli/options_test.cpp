#include "cli/options.h"

#include <gtest/gtest.h>

#include <vector>

namespace tsubahaki::cli {
namespace {

ParsedOptions parse(std::vector<std::string_view> arguments) { return parseOptions(arguments); }

TEST(OptionsTest, NoArgumentsPlayWithTheAutomaticDisplay) {
    const ParsedOptions parsed = parse({});
    EXPECT_TRUE(parsed.error.empty());
    EXPECT_FALSE(parsed.options.help);
    EXPECT_FALSE(parsed.options.version);
    EXPECT_EQ(parsed.options.display, DisplayChoice::Auto);
    EXPECT_FALSE(parsed.options.snapshotPath);
    EXPECT_FALSE(parsed.options.recordPath);
    EXPECT_FALSE(parsed.options.replayPath);
    EXPECT_FALSE(parsed.options.animationPath);
    EXPECT_EQ(parsed.options.speed, 1.0);
}

TEST(OptionsTest, RecordReplaySpeedAndAnimationTakeTheirValueEitherWay) {
    EXPECT_EQ(parse({"--record", "run.rep"}).options.recordPath, "run.rep");
    EXPECT_EQ(parse({"--record=a b.rep"}).options.recordPath, "a b.rep");
    EXPECT_EQ(parse({"--replay", "run.rep"}).options.replayPath, "run.rep");
    EXPECT_EQ(parse({"--replay=run.rep", "--animation=run.png"}).options.animationPath, "run.png");
    EXPECT_EQ(parse({"--animation", "--weird.png"}).options.animationPath, "--weird.png") << "the value is taken as it is";
    const struct {
        std::string_view given;
        double speed;
    } speeds[] = {{"0", 0.0}, {"1", 1.0}, {"2.5", 2.5}, {"0.25", 0.25}, {"0.01", 0.01}, {"1000", 1000.0}};
    for (const auto& c : speeds) {
        const ParsedOptions parsed = parse({"--replay", "run.rep", "--speed", c.given});
        EXPECT_EQ(parsed.error, "") << c.given;
        EXPECT_EQ(parsed.options.speed, c.speed) << c.given;
    }
    EXPECT_EQ(parse({"--speed=4", "--replay", "run.rep"}).options.speed, 4.0);
}

TEST(OptionsTest, HelpVersionDisplayAndSnapshot) {
    EXPECT_TRUE(parse({"--help"}).options.help);
    EXPECT_TRUE(parse({"-h"}).options.help);
    EXPECT_TRUE(parse({"--version"}).options.version);
    EXPECT_NE(versionText().find(TSUBAHAKI_VERSION), std::string::npos);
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

}  // namespace
}  // namespace tsubahaki::cli

namespace tsubahaki::cli {
namespace {

TEST(OptionsTest, OptionsThatCannotGoTogetherAreErrors) {
    EXPECT_EQ(parse({"--record", "a.rep", "--replay", "b.rep"}).error, "--record and --replay cannot be used together");
    EXPECT_EQ(parse({"--speed", "2"}).error, "--speed only sets the pace of a --replay");
    EXPECT_EQ(parse({"--record", "a.rep", "--animation", "a.png", "--snapshot", "s.png"}).error, "");
}

}  // namespace
}  // namespace tsubahaki::cli
