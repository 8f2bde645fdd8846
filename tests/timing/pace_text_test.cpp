#include "timing/pace_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

namespace tsubahaki::timing {
namespace {

// A pace is digits with one point at most, between digits: every other way a number may be
// written is refused, even where it would mean a pace that is allowed.
TEST(PaceTextTest, APaceIsReadOnlyAsPlainDigits) {
    const struct {
        std::string_view given;
        bool taken;
    } cases[] = {
        {"0", true},      {"00", true},     {"0.0", true},    {"1", true},      {"007", true},   {"1000.0", true},
        {"-0", false},    {"-0.0", false},  {"+1", false},    {" 1", false},    {"1 ", false},   {"1e2", false},
        {"1E2", false},   {"0x10", false},  {".5", false},    {"5.", false},    {"1.2.3", false}, {"1,5", false},
        {"inf", false},   {"infinity", false}, {"nan", false}, {"-nan", false}, {".", false},    {"+0", false},
        {"", false},      {"1e18", false},  {"1e19", false},  {"1e308", false}, {"1e-300", false}, {"0X10", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(paceFromText(c.given).has_value(), c.taken) << "'" << c.given << "'";
    }
}

// 0 runs a replay as fast as it goes; any other pace lies between the slowest and the fastest,
// whatever the number of digits written.
TEST(PaceTextTest, APaceIsZeroOrWithinItsRange) {
    const struct {
        std::string_view given;
        std::optional<double> pace;
    } cases[] = {
        {"0", 0.0},
        {"0.000", 0.0},
        {"0.01", 0.01},
        {"0.010000", 0.01},
        {"0.25", 0.25},
        {"2.5", 2.5},
        {"1000", 1000.0},
        {"0001000.000", 1000.0},
        {"0.009", std::nullopt},
        {"0.0099999", std::nullopt},
        {"0.000000000000000000001", std::nullopt},
        {"1000.0001", std::nullopt},
        {"1001", std::nullopt},
        {"1000000000000000000", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(paceFromText(c.given), c.pace) << "'" << c.given << "'";
    EXPECT_EQ(paceFromText("1" + std::string(400, '0') + ".5"), std::nullopt) << "past what a double holds";
    EXPECT_EQ(paceFromText("0." + std::string(400, '0') + "1"), std::nullopt) << "below what a double holds";
}

TEST(PaceTextTest, ARefusalNamesTheRuleAndWhatWasGiven) {
    EXPECT_EQ(paceRefusal("1e18"), "--speed needs 0 or a number from 0.01 to 1000, not 1e18");
    EXPECT_EQ(paceRefusal("-0"), "--speed needs 0 or a number from 0.01 to 1000, not -0");
    EXPECT_EQ(paceRefusal(""), "--speed needs a value");
}

}  // namespace
}  // namespace tsubahaki::timing
