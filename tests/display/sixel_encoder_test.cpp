#include "display/pixels/sixel_encoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace tsubahaki::display {
namespace {

struct Colour3 {
    std::uint8_t r, g, b;
};
constexpr Colour3 RED{255, 0, 0};
constexpr Colour3 BLUE{0, 0, 255};
constexpr Colour3 GREY{128, 128, 128};

// A picture from rows of colours.
PixelImage pictureOf(const std::vector<std::vector<Colour3>>& rows) {
    PixelImage image(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const Colour3 c = rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
            std::uint8_t* p = image.at(x, y);
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
        }
    }
    return image;
}

TEST(SixelEncoderTest, ALongRunIsCountedAndAShortOneWrittenOut) {
    const PixelImage picture = pictureOf({{RED, RED, RED, RED, RED, BLUE, BLUE, BLUE}});
    EXPECT_EQ(sixelData(picture, picture.bounds()),
              "\"1;1;8;1#0;2;100;0;0#1;2;0;0;100"
              "#0!5@$#1!5?@@@");
}

TEST(SixelEncoderTest, EachColourSetsItsRowsOfTheBandAndTrailingBlanksAreDropped) {
    // Column 1 has blue on top: red sets only the lower bit there; blue's row ends after it.
    const PixelImage picture = pictureOf({{RED, BLUE, RED}, {RED, RED, RED}});
    EXPECT_EQ(sixelData(picture, picture.bounds()), "\"1;1;3;2#0;2;100;0;0#1;2;0;0;100#0BAB$#1?@");
}

TEST(SixelEncoderTest, BandsOfSixRowsAreSeparatedAndTheLastOneCoversOnlyItsRows) {
    std::vector<std::vector<Colour3>> rows(6, std::vector<Colour3>(5, RED));
    rows.push_back(std::vector<Colour3>(5, GREY));
    const PixelImage picture = pictureOf(rows);
    EXPECT_EQ(sixelData(picture, picture.bounds()), "\"1;1;5;7#0;2;100;0;0#1;2;50;50;50#0!5~-#1!5@");
}

TEST(SixelEncoderTest, ASubImageTakesOnlyTheColoursOfItsBox) {
    const PixelImage picture = pictureOf({{RED, RED, BLUE, BLUE}});
    EXPECT_EQ(sixelData(picture, {2, 0, 4, 1}), "\"1;1;2;1#0;2;0;0;100#0@@");
}

TEST(SixelEncoderTest, MoreColoursThanRegistersAreQuantisedToACube) {
    std::vector<Colour3> row;
    for (int i = 0; i < 300; ++i) row.push_back({static_cast<std::uint8_t>(i % 256), static_cast<std::uint8_t>(i / 2), 7});
    const PixelImage picture = pictureOf({row});
    const SixelPalette palette(picture, picture.bounds());
    const std::string definitions = palette.definitions();
    EXPECT_EQ(std::count(definitions.begin(), definitions.end(), '#'), 6 * 7 * 6);
    EXPECT_EQ(palette.registerOf(picture.at(0, 0)), 0) << "black-ish goes to the cube's first corner";
    const std::uint8_t white[3] = {255, 255, 255};
    EXPECT_EQ(palette.registerOf(white), 6 * 7 * 6 - 1);
}

TEST(SixelEncoderTest, BoxesAreWidenedToWholeCellsWithinThePicture) {
    const PixelLayout layout{25, 30, 3, 3, 10, 12};
    const std::vector<std::pair<draw::Box, draw::Box>> cases = {
        {{0, 0, 1, 1}, {0, 0, 10, 12}},
        {{11, 13, 19, 23}, {10, 12, 20, 24}},
        {{9, 11, 11, 13}, {0, 0, 20, 24}},
        {{21, 25, 25, 30}, {20, 24, 25, 30}},
    };
    for (const auto& [box, aligned] : cases) EXPECT_EQ(alignToCells(box, layout), aligned);
}

TEST(SixelEncoderTest, AChangedBoxIsDrawnAtItsCellAsATransparentSubImage) {
    const PixelImage picture = pictureOf({{RED, RED, BLUE, BLUE}, {RED, RED, BLUE, BLUE}});
    const PixelLayout layout{4, 2, 2, 2, 2, 1};  // cells 2x1: two rows of two columns
    SixelEncoder encoder;
    EXPECT_EQ(encoder.draw(picture, {3, 1, 4, 2}, layout, false),
              "\x1b" "7\r\x1b[1A\x1b[1C\x1bP0;1;0q\"1;1;2;1#0;2;0;0;100#0@@\x1b\\\x1b" "8");
    const std::string whole = encoder.draw(picture, {}, layout, true);
    EXPECT_TRUE(whole.starts_with("\x1b[?80l\x1b" "7\r\x1b[2A\x1bP0;1;0q\"1;1;4;2")) << whole;
}

// The picture with each pixel copied into a scale x scale block by hand.
PixelImage replicated(const PixelImage& image, int scale) {
    PixelImage out(image.width * scale, image.height * scale);
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) std::copy_n(image.at(x / scale, y / scale), 3, out.at(x, y));
    }
    return out;
}

TEST(SixelEncoderTest, AnEnlargedPictureIsSentAsItsPixelsCopiedIntoBlocks) {
    const PixelImage picture = pictureOf({{RED, BLUE, GREY}, {GREY, RED, RED}, {BLUE, BLUE, RED}});
    for (const int scale : {2, 3}) {
        const PixelImage big = replicated(picture, scale);
        // The whole, boxes on block edges and boxes that cut blocks, as whole cells may.
        const std::vector<draw::Box> boxes = {big.bounds(), {scale, 0, 3 * scale, 2 * scale}, {1, 1, 3 * scale - 1, 3 * scale - 1},
                                              {scale + 1, 2 * scale - 1, 2 * scale + 1, 3 * scale}};
        for (const draw::Box& box : boxes) {
            EXPECT_EQ(sixelData(picture, box, scale), sixelData(big, box))
                << scale << ": " << box.left << "," << box.top << " " << box.right << "," << box.bottom;
        }
    }
    const PixelLayout layout{6, 6, 3, 3, 2, 2, 2};
    const std::string whole = SixelEncoder().draw(picture, {}, layout, true);
    EXPECT_NE(whole.find("\x1bP0;1;0q" + sixelData(replicated(picture, 2), {0, 0, 6, 6}) + "\x1b\\"), std::string::npos)
        << "the whole picture at its shown size";
}

}  // namespace
}  // namespace tsubahaki::display
