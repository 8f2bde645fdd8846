/*
 * Checks how the page's argument words become a replay path and a speed, or an error text. A local
 * helper keeps the optional result and the message together, so a test can look at either one
 * after a single call.
 */
#include "page/page_arguments.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace tsubahaki::page {
namespace {

struct Parsed {
    std::optional<PageArguments> arguments;
    std::string error;
};

// On a refusal the optional is empty and the reason stands in error; tests print that reason when
// they expected success.
Parsed parse(std::vector<std::string_view> words) {
    Parsed parsed;
    parsed.arguments = parsePageArguments(words, parsed.error);
    return parsed;
}

TEST(PageArgumentsTest, NoArgumentsPlayAShiftAtTheRulesPace) {
    const Parsed parsed = parse({});
    ASSERT_TRUE(parsed.arguments);
    EXPECT_FALSE(parsed.arguments->replayPath);
    EXPECT_EQ(parsed.arguments->speed, 1.0);
}

TEST(PageArgumentsTest, AReplayAndItsPace) {
    const Parsed parsed = parse({"--replay", "/replay.rep", "--speed", "0.25"});
    ASSERT_TRUE(parsed.arguments) << parsed.error;
    EXPECT_EQ(parsed.arguments->replayPath, "/replay.rep");
    EXPECT_EQ(parsed.arguments->speed, 0.25);
}

// The address's pace is the terminal's: what the terminal refuses, the page refuses in its words,
// so no pace the clock cannot keep (nor one written some other way) ever reaches a run.
TEST(PageArgumentsTest, APaceTheTerminalRefusesIsRefusedInItsWords) {
    // Covers values above 1000 and below 0.01, a hexadecimal form, a negative zero, and words that
    // are no finite number. The message must repeat the word as it was given, not a parsed value.
    for (const std::string_view given : {"1e18", "1e19", "1e308", "1e-300", "0x10", "-0", "inf", "nan", "1001"}) {
        const Parsed parsed = parse({"--replay", "/replay.rep", "--speed", given});
        EXPECT_FALSE(parsed.arguments) << given;
        EXPECT_EQ(parsed.error, "--speed needs 0 or a number from 0.01 to 1000, not " + std::string(given));
    }
    // An empty word has its own message, distinct from both the range message and the one for a
    // missing word.
    const Parsed empty = parse({"--replay", "/replay.rep", "--speed", ""});
    EXPECT_FALSE(empty.arguments);
    EXPECT_EQ(empty.error, "--speed needs a value");
    for (const std::string_view given : {"0", "0.01", "1", "1000"}) {
        const Parsed parsed = parse({"--replay", "/replay.rep", "--speed", given});
        ASSERT_TRUE(parsed.arguments) << given << ": " << parsed.error;
        // Compared exactly, so the parsed speed must be the same double that std::stod gives for
        // the word.
        EXPECT_EQ(parsed.arguments->speed, std::stod(std::string(given)));
    }
}

TEST(PageArgumentsTest, AnUnknownOrUnfinishedArgumentIsRefused) {
    EXPECT_EQ(parse({"--pace", "2"}).error, "unknown argument --pace");
    EXPECT_EQ(parse({"--replay", "/replay.rep", "--speed"}).error, "no value after --speed");
}

}  // namespace
}  // namespace tsubahaki::page
