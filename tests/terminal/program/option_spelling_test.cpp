/*
 * Pins editDistance, in both directions, and closestName, which must return nothing rather than a
 * doubtful guess, with tables whose rows print their input on failure.
 */
#include "terminal/program/option_spelling.h"

#include <gtest/gtest.h>

#include <array>
#include <string_view>

namespace tsubahaki::terminal::program {
namespace {

TEST(OptionSpellingTest, EachEditCountsOnceAndASwapOfNeighboursIsOneEdit) {
    struct Case {
        std::string_view from;
        std::string_view to;
        std::size_t edits;
    };
    // The row "abc" to "ca" fixes which edit distance is meant. Dropping "b" and then swapping "a"
    // and "c" would take 2 edits, but letters that were swapped may not have been parted by
    // another edit, so the answer is 3.
    const Case cases[] = {
        {"display", "display", 0}, {"dispaly", "display", 1}, {"displya", "display", 1},
        {"dsplay", "display", 1},  {"dissplay", "display", 1}, {"disqlay", "display", 1},
        {"recorder", "record", 2}, {"", "speed", 5},          {"speed", "", 5},
        {"ab", "ba", 1},           {"abc", "ca", 3},          {"nope", "none", 1},
        {"follwo", "follow", 1},   {"replay", "record", 4},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(editDistance(c.from, c.to), c.edits) << c.from << " -> " << c.to;
        EXPECT_EQ(editDistance(c.to, c.from), c.edits) << c.to << " -> " << c.from << ": the same either way";
    }
}

TEST(OptionSpellingTest, OnlyAClearlyNearestNameIsSuggested) {
    constexpr std::array<std::string_view, 5> NAMES = {"display", "record", "replay", "speed", "scores"};
    struct Case {
        std::string_view typed;
        std::optional<std::string_view> meant;
    };
    // Two edits are still close enough ("recorder" to "record"), three are not ("displaying" to
    // "display").
    const Case cases[] = {
        {"dispaly", "display"},
        {"recorder", "record"},
        {"replya", "replay"},
        {"sped", "speed"},
        {"scorse", "scores"},
        {"frobnicate", std::nullopt},  // near nothing
        {"x", std::nullopt},           // a single letter is as near to too many names
        {"sx", std::nullopt},
        {"", std::nullopt},
        {"displaying", std::nullopt},  // three edits away
    };
    for (const Case& c : cases) EXPECT_EQ(closestName(c.typed, NAMES), c.meant) << c.typed;
    // "cills" is one edit from both "cells" and "calls", a tie. "celsl" is one swap from "cells"
    // and two edits from "calls", so a lead of a single edit is enough.
    constexpr std::array<std::string_view, 3> ALIKE = {"cells", "calls", "speed"};
    EXPECT_EQ(closestName("cills", ALIKE), std::nullopt) << "one edit from two names: neither is clearly meant";
    EXPECT_EQ(closestName("celsl", ALIKE), "cells") << "nearer to one than to the other";
}

}  // namespace
}  // namespace tsubahaki::terminal::program
