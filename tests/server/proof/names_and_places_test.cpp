// Names as the game takes them (one word, shorter than 16 code-page-932 bytes) and places by
// the game's own placement rule.

#include <gtest/gtest.h>

#include "server/proof/run_proof.h"

namespace tsubahaki::server::proof {
namespace {

struct NameCase {
    const char* name;
    std::string utf8;
    bool taken;
    const char* reasonHolds;
};

TEST(ValidNameTest, TheGamesRuleOnCodePage932Bytes) {
    const std::vector<NameCase> cases = {
        {"15 bytes", "ABCDEFGHIJKLMNO", true, ""},
        {"16 bytes", "ABCDEFGHIJKLMNOP", false, "longer than 15 bytes"},
        {"7 double-byte characters", "ＡＢＣＤＥＦＧ", true, ""},
        {"8 double-byte characters", "ＡＢＣＤＥＦＧＨ", false, "longer than 15 bytes"},
        {"half-width katakana take one byte each", "ｱｲｳｴｵｶｷｸｹｺｻｼｽｾｿﾀ", false, "longer than 15 bytes"},
        {"fifteen half-width katakana", "ｱｲｳｴｵｶｷｸｹｺｻｼｽｾｿ", true, ""},
        {"empty", "", false, "empty"},
        {"a control byte",
         "AB\x01"
         "C",
         false, "control"},
        {"delete", "AB\x7F", false, "control"},
        {"an escape", "\x1b[2J", false, "control"},
        {"a space inside", "AB CD", false, "space"},
        {"a tab inside", "AB\tCD", false, "space"},
        {"a line feed", "AB\n", false, "space"},
        {"a character with no code-page-932 form", "A\xF0\x9F\x98\x80", false, "code page"},
        {"hangul", "\xED\x95\x9C", false, "code page"},
        {"malformed UTF-8", "A\xC3", false, "code page"},
        {"a question mark is a name's own", "?", true, ""},
    };
    for (const NameCase& c : cases) {
        std::string error;
        const std::optional<std::string> name = validName(c.utf8, error);
        EXPECT_EQ(name.has_value(), c.taken) << c.name << ": " << error;
        if (c.taken) {
            EXPECT_EQ(*name, c.utf8) << c.name;
        } else {
            EXPECT_NE(error.find(c.reasonHolds), std::string::npos) << c.name << ": " << error;
        }
    }
}

TEST(ValidNameTest, TheCodePageBytesAreWhatTheGameStores) {
    std::string error;
    EXPECT_EQ(validNameCp932("ＡＢＣ", error), "\x82\x60\x82\x61\x82\x62");
    EXPECT_EQ(validNameCp932("ﾂﾊﾞ", error), "\xc2\xca\xde");
    EXPECT_EQ(validNameCp932("abc", error), "abc");
}

struct PlaceCase {
    const char* name;
    std::vector<std::int32_t> top;
    std::int32_t pay;
    std::optional<int> place;
};

TEST(PlaceOnBoardTest, TheGamesPlacementRule) {
    const std::vector<std::int32_t> full = {5000, 4000, 3000, 2000, 1000};
    const std::vector<PlaceCase> cases = {
        {"an empty board takes the least pay that ranks", {}, 100, 1},
        {"below the least pay that ranks", {}, 99, std::nullopt},
        {"nothing ranks below 100 even on an empty place", {5000}, 50, std::nullopt},
        {"behind the one entry", {5000}, 100, 2},
        {"first", full, 6000, 1},
        {"a tie goes above the older entry", full, 3000, 3},
        {"a tie with the fifth takes fifth", full, 1000, 5},
        {"below the fifth", full, 999, std::nullopt},
        {"between", full, 4500, 2},
        {"a tie on a board of ties goes first", {2000, 2000, 2000, 2000, 2000}, 2000, 1},
        {"only the five best count", {5000, 4000, 3000, 2000, 1000, 900, 800}, 950, std::nullopt},
    };
    for (const PlaceCase& c : cases) EXPECT_EQ(placeOnBoard(c.top, c.pay), c.place) << c.name;
}

}  // namespace
}  // namespace tsubahaki::server::proof
