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
             {"--snapshot="}, {"--help", "--bogus"}}) {
        EXPECT_FALSE(parse(bad).error.empty()) << bad.front();
    }
}

}  // namespace
}  // namespace tsubahaki::cli
