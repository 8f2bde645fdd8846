#include "display/pixels/sixel_encoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

namespace tsubahaki::display {
namespace {

constexpr draw::Colour RED = draw::rgb(255, 0, 0);
constexpr draw::Colour BLUE = draw::rgb(0, 0, 255);
constexpr draw::Colour GREY = draw::rgb(128, 128, 128);

// A picture from rows of colours.
PixelImage pictureOf(const std::vector<std::vector<draw::Colour>>& rows) {
    PixelImage image(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()), draw::Colour{});
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            image.pixel(x, y) = rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
        }
    }
    return image;
}

TEST(SixelEncoderTest, ALongRunIsCountedAndAShortOneWrittenOut) {
    const PixelImage picture = pictureOf({{RED, RED, RED, RED, RED, BLUE, BLUE, BLUE}});
    EXPECT_EQ(sixelData(picture, picture.bounds()),
              "\"1;1;8;1#0;2;100;0;0#1;2;0;0;100"
              "#0!8@$#1!5?@@@");
}

TEST(SixelEncoderTest, TheCommonestColourFillsTheBandTheOthersGoOverItAndTrailingBlanksAreDropped) {
    // Red, the commonest, sets both rows of every column; blue then sets its top pixel in column 1,
    // and its row ends there.
    const PixelImage picture = pictureOf({{RED, BLUE, RED, RED}, {RED, RED, RED, RED}});
    EXPECT_EQ(sixelData(picture, picture.bounds()), "\"1;1;4;2#0;2;100;0;0#1;2;0;0;100#0!4B$#1?@");
    // Blue, met first, is register 0, but red is the commonest: red goes first.
    const PixelImage blueFirst = pictureOf({{BLUE, RED, RED, RED}, {GREY, RED, RED, RED}});
    EXPECT_EQ(sixelData(blueFirst, blueFirst.bounds()),
              "\"1;1;4;2#0;2;0;0;100#1;2;100;0;0#2;2;50;50;50#1!4B$#0@$#2A");
}

TEST(SixelEncoderTest, BandsOfSixRowsAreSeparatedAndTheLastOneCoversOnlyItsRows) {
    std::vector<std::vector<draw::Colour>> rows(6, std::vector<draw::Colour>(5, RED));
    rows.push_back(std::vector<draw::Colour>(5, GREY));
    const PixelImage picture = pictureOf(rows);
    EXPECT_EQ(sixelData(picture, picture.bounds()), "\"1;1;5;7#0;2;100;0;0#1;2;50;50;50#0!5~-#1!5@");
}

TEST(SixelEncoderTest, ASubImageTakesOnlyTheColoursOfItsBox) {
    const PixelImage picture = pictureOf({{RED, RED, BLUE, BLUE}});
    EXPECT_EQ(sixelData(picture, {2, 0, 4, 1}), "\"1;1;2;1#0;2;0;0;100#0@@");
}

TEST(SixelEncoderTest, MoreColoursThanRegistersAreQuantisedToACube) {
    std::vector<draw::Colour> row;
    for (int i = 0; i < 300; ++i) row.push_back(draw::rgb(i % 256, i / 2, 7));
    const PixelImage picture = pictureOf({row});
    const SixelPalette palette(picture, picture.bounds());
    const std::string definitions = palette.definitions();
    EXPECT_EQ(std::count(definitions.begin(), definitions.end(), '#'), 6 * 7 * 6);
    EXPECT_EQ(palette.registerOf(picture.pixel(0, 0)), 0) << "black-ish goes to the cube's first corner";
    EXPECT_EQ(palette.registerOf(draw::rgb(255, 255, 255)), 6 * 7 * 6 - 1);
}

// Registers are numbered in the order colours are first met, row by row, however the colours
// crowd one another in the look-up; every pixel's register is its colour's.
TEST(SixelEncoderTest, EveryColourUpToTheLastRegisterKeepsTheNumberOfItsFirstPixel) {
    std::vector<draw::Colour> row;
    for (int i = 0; i < 256; ++i) {
        // Colours alike in their low bits and alike in their high bits, and runs of one colour.
        row.push_back(i % 2 == 0 ? draw::rgb(0, 0, i) : draw::rgb(i, i, 0));
        if (i % 5 == 0) row.push_back(row.back());
    }
    std::vector<draw::Colour> again(row.rbegin(), row.rend());
    const PixelImage picture = pictureOf({row, again});
    const SixelPalette palette(picture, picture.bounds());
    std::vector<draw::Colour> firstMet;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const draw::Colour colour = picture.pixel(x, y);
            if (std::find(firstMet.begin(), firstMet.end(), colour) == firstMet.end()) firstMet.push_back(colour);
            const auto number = std::find(firstMet.begin(), firstMet.end(), colour) - firstMet.begin();
            ASSERT_EQ(palette.registerAt(x, y), number) << x << "," << y;
            ASSERT_EQ(palette.registerOf(colour), number);
        }
    }
    ASSERT_EQ(firstMet.size(), SixelPalette::MAX_REGISTERS);
    const std::string definitions = palette.definitions();
    EXPECT_EQ(std::count(definitions.begin(), definitions.end(), '#'), 256) << "not quantised";
    row.push_back(draw::rgb(1, 2, 3));
    const SixelPalette more(pictureOf({row}), {0, 0, static_cast<int>(row.size()), 1});
    const std::string cube = more.definitions();
    EXPECT_EQ(std::count(cube.begin(), cube.end(), '#'), 6 * 7 * 6) << "one colour more is quantised";
    EXPECT_EQ(more.registerAt(static_cast<int>(row.size()) - 1, 0), more.registerOf(draw::rgb(1, 2, 3)));
}

// Several boxes in one drawing: each is an image at its own cell, and boxes close together are one.
TEST(SixelEncoderTest, BoxesFarApartAreImagesOfTheirOwnAndBoxesCloseTogetherOne) {
    std::vector<std::vector<draw::Colour>> rows(42, std::vector<draw::Colour>(200, GREY));
    rows[1][1] = RED;
    const PixelImage picture = pictureOf(rows);
    const PixelLayout layout{200, 42, 20, 5, 10, 10};
    SixelEncoder encoder;
    const std::string far = encoder.draw(picture, {{1, 1, 2, 2}, {185, 31, 190, 33}}, layout, false);
    EXPECT_EQ(far, "\x1b" "7\r\x1b[5A\x1bP0;1;0q" + sixelData(picture, {0, 0, 10, 12}) + "\x1b\\\x1b" "8" +
                       "\x1b" "7\r\x1b[2A\x1b[18C\x1bP0;1;0q" + sixelData(picture, {180, 30, 190, 42}) +
                       "\x1b\\\x1b" "8");
    const std::string near = encoder.draw(picture, {{1, 1, 2, 2}, {12, 1, 13, 2}, {5, 11, 6, 12}}, layout, false);
    EXPECT_EQ(near, "\x1b" "7\r\x1b[5A\x1bP0;1;0q" + sixelData(picture, {0, 0, 20, 24}) + "\x1b\\\x1b" "8");
    EXPECT_EQ(encoder.draw(picture, {}, layout, false), "") << "nothing changed, nothing sent";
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

// Konsole paints an image's last band whole, its rows past the image's height in register 0: every
// image is whole bands of the picture's own rows. Cells of 8 x 17 (Konsole's default font) and
// 10 x 20, neither of them whole bands.
TEST(SixelEncoderTest, BoxesOfWholeCellsAreMadeWholeBandsOfThePicturesRows) {
    const PixelLayout konsole{840, 600, 105, 36, 8, 17};
    const PixelLayout tenByTwenty{840, 600, 84, 30, 10, 20};
    const std::vector<std::tuple<PixelLayout, draw::Box, draw::Box>> cases = {
        {konsole, {0, 0, 8, 17}, {0, 0, 8, 18}},
        {konsole, {8, 17, 16, 51}, {8, 17, 16, 53}},
        {konsole, {0, 578, 8, 595}, {0, 578, 8, 596}},
        {konsole, {832, 595, 840, 600}, {832, 510, 840, 600}},  // up to the last cell whose rows below are whole bands
        {konsole, {0, 0, 840, 600}, {0, 0, 840, 600}},
        {tenByTwenty, {0, 580, 10, 600}, {0, 540, 10, 600}},
        {tenByTwenty, {10, 60, 20, 120}, {10, 60, 20, 120}},
    };
    for (const auto& [layout, cells, bands] : cases) {
        EXPECT_EQ(alignToBands(cells, layout), bands) << cells.left << "," << cells.top << " in cells of "
                                                       << layout.cellWidth << "x" << layout.cellHeight;
    }
}

TEST(SixelEncoderTest, AChangedBoxIsDrawnAtItsCellInWholeCellsAndWholeBands) {
    std::vector<std::vector<draw::Colour>> rows(12, std::vector<draw::Colour>{RED, RED, BLUE, BLUE});
    rows[9][3] = GREY;
    const PixelImage picture = pictureOf(rows);
    const PixelLayout layout{4, 12, 2, 3, 2, 4};  // cells 2x4: three rows of two columns
    SixelEncoder encoder;
    // The cell of pixel (3, 5), column 1 of the middle row, down to the band's sixth row, row 9, grey.
    EXPECT_EQ(encoder.draw(picture, {{3, 5, 4, 6}}, layout, false),
              "\x1b" "7\r\x1b[2A\x1b[1C\x1bP0;1;0q" + sixelData(picture, {2, 4, 4, 10}) + "\x1b\\\x1b" "8");
    EXPECT_EQ(sixelData(picture, {2, 4, 4, 10}), "\"1;1;2;6#0;2;0;0;100#1;2;50;50;50#0~~$#1?_");
    const std::string whole = encoder.draw(picture, {}, layout, true);
    EXPECT_TRUE(whole.starts_with("\x1b[?80l\x1b" "7\r\x1b[3A\x1bP0;1;0q\"1;1;4;12")) << whole;
}

// The picture with each pixel copied into a scale x scale block by hand.
PixelImage replicated(const PixelImage& image, int scale) {
    PixelImage out(image.width() * scale, image.height() * scale, draw::Colour{});
    for (int y = 0; y < out.height(); ++y) {
        for (int x = 0; x < out.width(); ++x) out.pixel(x, y) = image.pixel(x / scale, y / scale);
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
