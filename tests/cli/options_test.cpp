#include "cli/options.h"

#include <gtest/gtest.h>

#include <vector>

namespace tsubahaki::cli {
namespace {

ParsedOptions parse(std::vector<std::string_view> arguments) { return parseOptions(arguments); }

TEST(OptionsTest, NoArgumentsPlay) {
    const ParsedOptions parsed = parse({});
    EXPECT_TRUE(parsed.error.empty());
    EXPECT_FALSE(parsed.options.help);
    EXPECT_FALSE(parsed.options.version);
}

TEST(OptionsTest, HelpAndVersion) {
    EXPECT_TRUE(parse({"--help"}).options.help);
    EXPECT_TRUE(parse({"-h"}).options.help);
    EXPECT_TRUE(parse({"--version"}).options.version);
    EXPECT_NE(versionText().find(TSUBAHAKI_VERSION), std::string::npos);
}

TEST(OptionsTest, UnknownOptionsAreErrors) {
    for (const std::string_view bad : {"--nope", "-x", "play", "--help=yes"}) {
        EXPECT_FALSE(parse({bad}).error.empty()) << bad;
    }
    EXPECT_FALSE(parse({"--help", "--bogus"}).error.empty());
}

}  // namespace
}  // namespace tsubahaki::cli
