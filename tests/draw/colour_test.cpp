#include "draw/colour.h"

#include <gtest/gtest.h>

#include <cstring>
#include <type_traits>

namespace tsubahaki::draw {
namespace {

TEST(ColourTest, ChannelsComeBackAsGivenAndOnlyTheirLowByteIsKept) {
    struct Case {
        int red, green, blue;
        int wantRed, wantGreen, wantBlue;
    };
    for (const Case& c : {Case{0, 0, 0, 0, 0, 0}, Case{255, 255, 255, 255, 255, 255}, Case{1, 2, 3, 1, 2, 3},
                          Case{200, 100, 40, 200, 100, 40}, Case{256, -1, 511, 0, 255, 255}}) {
        const Colour colour = rgb(c.red, c.green, c.blue);
        EXPECT_EQ(colour.red(), c.wantRed) << c.red;
        EXPECT_EQ(colour.green(), c.wantGreen) << c.green;
        EXPECT_EQ(colour.blue(), c.wantBlue) << c.blue;
    }
}

TEST(ColourTest, IsTheDeviceInterfacesColorrefWithRedInTheLowByte) {
    EXPECT_EQ(rgb(0x12, 0x34, 0x56).colorref(), 0x563412u);
    EXPECT_EQ(Colour{}.colorref(), 0u) << "black by default";
    EXPECT_EQ(rgb(255, 0, 0), (Colour{255, 0, 0}));
    EXPECT_NE(rgb(255, 0, 0), rgb(0, 0, 255)) << "channels are not swapped";
}

TEST(ColourTest, EqualColoursAreEqualBytesSoRowsCompareWithMemcmp) {
    static_assert(sizeof(Colour) == 4);
    static_assert(std::is_trivially_copyable_v<Colour>);
    static_assert(std::has_unique_object_representations_v<Colour>);
    const Colour a = rgb(10, 20, 30), b = rgb(10, 20, 30), c = rgb(10, 20, 31);
    EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);
    EXPECT_NE(std::memcmp(&a, &c, sizeof a), 0);
}

}  // namespace
}  // namespace tsubahaki::draw
