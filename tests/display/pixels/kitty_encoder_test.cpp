/*
 * Checks the byte strings made by kittyCommand and KittyEncoder, and the geometry of kittyImageBox
 * and placeOnScreen. Drawing tests send a whole picture first, then patches, take the output apart
 * with commandsIn, and compare inflated payloads with pixelsOf. Ids count up from FIRST_ID across
 * the draws of one encoder, so the ids a test expects depend on how many images it has drawn
 * before. liveIds shows which of them the encoder still has to delete.
 */
#include "display/pixels/kitty_encoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "display/kitty_payload.h"

namespace tsubahaki::display {
namespace {

constexpr std::string_view APC = "\x1b_G";
constexpr std::string_view ST = "\x1b\\";
const PixelLayout LAYOUT{4, 3, 2, 1, 2, 4};  // 4x3 pixels in 2 columns of one row, cells 2x4

// Gives pixels colours that step by 21 from one to the next, row by row, so a shifted or
// transposed payload shows up. In the 4x3 picture the largest value is 11 * 21 + 14 = 245, which
// still fits a byte.
PixelImage numbered(int width, int height) {
    PixelImage image(width, height, draw::Colour{});
    for (int i = 0; i < width * height; ++i) image.pixel(i % width, i / width) = draw::rgb(i * 21, i * 21 + 7, i * 21 + 14);
    return image;
}

// One escape sequence split at its first semicolon. A payload sent in chunks gives one Command per
// chunk, and a delete command has keys but an empty payload.
struct Command {
    std::string keys;
    std::string payload;
};

// The image commands in some bytes, in order.
std::vector<Command> commandsIn(std::string_view bytes) {
    std::vector<Command> out;
    for (std::size_t at = bytes.find(APC); at != std::string_view::npos; at = bytes.find(APC, at)) {
        const std::size_t end = bytes.find(ST, at);
        const std::string_view body = bytes.substr(at + APC.size(), end - at - APC.size());
        const std::size_t semicolon = body.find(';');
        out.push_back({std::string(body.substr(0, semicolon)),
                       semicolon == std::string_view::npos ? "" : std::string(body.substr(semicolon + 1))});
        // The search goes on from the terminator, so it does not look inside the same command
        // again. If the terminator is absent, end is npos and the next find ends the loop.
        at = end;
    }
    return out;
}

// Lays the box out as raw RGB, row by row with three bytes a pixel, the form announced by f=24, so
// it can be compared with an inflated payload.
std::string pixelsOf(const PixelImage& image, const draw::Box& box) {
    std::string out;
    for (int y = box.top; y < box.bottom; ++y) {
        for (int x = box.left; x < box.right; ++x) {
            const draw::Colour c = image.pixel(x, y);
            out += {static_cast<char>(c.red()), static_cast<char>(c.green()), static_cast<char>(c.blue())};
        }
    }
    return out;
}

// The last case gives its length because its second byte is zero and would end a plain C string.
TEST(KittyEncoderTest, Base64MatchesTheStandardVectors) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"foobar", "Zm9vYmFy"},
        {std::string("\xff\x00\x80", 3), "/wCA"}};
    for (const auto& [bytes, text] : cases) EXPECT_EQ(base64(bytes), text) << bytes;
}

TEST(KittyEncoderTest, ASmallPayloadGoesInOneFinalChunk) {
    EXPECT_EQ(kittyCommand("a=T,i=5", "QUJD", 4096), "\x1b_Ga=T,i=5,m=0,q=2;QUJD\x1b\\");
}

TEST(KittyEncoderTest, ALongPayloadIsSplitIntoChunksOnlyTheFirstCarryingTheKeys) {
    // Two full chunks and two bytes over: m=1 promises another chunk and m=0 ends the payload.
    const std::string payload = std::string(4096, 'A') + std::string(4096, 'B') + "CC";
    EXPECT_EQ(kittyCommand("a=T", payload, 4096), "\x1b_Ga=T,m=1,q=2;" + std::string(4096, 'A') +
                                                      "\x1b\\\x1b_Gm=1,q=2;" + std::string(4096, 'B') +
                                                      "\x1b\\\x1b_Gm=0,q=2;CC\x1b\\");
}

TEST(KittyEncoderTest, TheFirstDrawingIsTheWholePictureAtThePicturesTopLeft) {
    KittyEncoder encoder;
    const PixelImage picture = numbered(4, 3);
    const std::string out = encoder.draw(picture, {picture.bounds()}, LAYOUT, true);
    // Saved cursor, up the picture's one row, the image, the cursor back.
    EXPECT_TRUE(out.starts_with("\x1b" "7\r\x1b[1A\x1b_G")) << out;
    EXPECT_TRUE(out.ends_with("\x1b\\\x1b" "8"));
    const std::vector<Command> commands = commandsIn(out);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].keys, "a=T,f=24,o=z,s=4,v=3,i=" + std::to_string(KittyEncoder::FIRST_ID) +
                                    ",X=0,Y=0,z=1,C=1,m=0,q=2");
    EXPECT_EQ(testing::inflated(testing::base64Decoded(commands[0].payload), 36), pixelsOf(picture, picture.bounds()));
}

TEST(KittyEncoderTest, AChangedBoxIsANewImageOfTheWholeCellsItTouches) {
    KittyEncoder encoder;
    const PixelImage picture = numbered(4, 3);
    encoder.draw(picture, {picture.bounds()}, LAYOUT, true);
    // Cells are 2x4, so x 3 falls in column 1, pixels 2 to 4, and the row from 0 to 4 is cut at
    // the picture's height of 3. The image becomes {2, 0, 4, 3}, which is 2 * 3 * 3 = 18 bytes.
    const draw::Box box{3, 1, 4, 3};
    const std::string out = encoder.draw(picture, {box}, LAYOUT, false);
    // Column 1 (pixel 3 in cells 2 wide) whole, down to the picture's bottom: no pixel offset.
    EXPECT_TRUE(out.starts_with("\x1b" "7\r\x1b[1A\x1b[1C\x1b_G")) << out;
    const std::vector<Command> commands = commandsIn(out);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].keys, "a=T,f=24,o=z,s=2,v=3,i=" + std::to_string(KittyEncoder::FIRST_ID + 1) +
                                    ",X=0,Y=0,z=2,C=1,m=0,q=2");
    EXPECT_EQ(testing::inflated(testing::base64Decoded(commands[0].payload), 18), pixelsOf(picture, {2, 0, 4, 3}));
    EXPECT_EQ(encoder.liveIds(), (std::vector<std::uint32_t>{KittyEncoder::FIRST_ID, KittyEncoder::FIRST_ID + 1}));
    EXPECT_EQ(encoder.draw(picture, {}, LAYOUT, false), "") << "nothing changed, nothing sent";
}

// A terminal may keep images by the cells they stand on (Konsole drops an older image once a
// newer one covers its cells): an image that fills its cells, up to the picture's edge, covers
// whatever it drops.
TEST(KittyEncoderTest, AtOneToOneEveryImageBoxIsTheWholeCellsItTouchesCutToThePicture) {
    const PixelLayout konsole{840, 600, 105, 36, 8, 17};
    const PixelLayout oddCells{840, 600, 94, 36, 9, 17};  // 840 is no whole number of cells
    // Each case holds the layout, the changed box and the box expected. In cells 9 wide, 835
    // rounds down to 92 * 9 = 828; the right edge 840 would round up to 94 * 9 = 846 and is cut to
    // 840.
    const std::vector<std::tuple<PixelLayout, draw::Box, draw::Box>> cases = {
        {konsole, {0, 0, 1, 1}, {0, 0, 8, 17}},
        {konsole, {11, 20, 13, 40}, {8, 17, 16, 51}},
        {konsole, {16, 34, 24, 51}, {16, 34, 24, 51}},
        {konsole, {835, 590, 840, 600}, {832, 578, 840, 600}},
        {oddCells, {835, 590, 840, 600}, {828, 578, 840, 600}},
        {oddCells, {100, 300, 101, 301}, {99, 289, 108, 306}},
    };
    for (const auto& [layout, shown, cells] : cases) {
        const draw::Box box = kittyImageBox(shown, layout, layout.width, layout.height);
        EXPECT_EQ(box, cells) << shown.left << "," << shown.top << " in cells of " << layout.cellWidth;
        const KittyPlacement at = placeOnScreen(box, layout);
        EXPECT_EQ(at.offsetX, 0);
        EXPECT_EQ(at.offsetY, 0);
    }
}

TEST(KittyEncoderTest, PatchesAreReplacedByAFreshWholePictureAndTheOldImagesDeleted) {
    KittyEncoder encoder;
    const PixelImage picture = numbered(40, 30);  // more pixels than the patches: only their number counts
    const PixelLayout layout{40, 30, 20, 8, 2, 4};
    encoder.draw(picture, {picture.bounds()}, layout, true);
    std::string out;
    std::size_t most = 0;
    // Three times the limit only bounds the loop should no replacement come; otherwise it ends at
    // the first drawing that leaves one live image. Each patch is one 2x4 cell, 8 pixels of 1200.
    for (std::size_t i = 0; i < 3 * KittyEncoder::PATCH_LIMIT; ++i) {
        out = encoder.draw(picture, {{0, 0, 1, 1}}, layout, false);
        most = std::max(most, encoder.liveIds().size());
        if (encoder.liveIds().size() == 1) break;
    }
    EXPECT_EQ(most, KittyEncoder::PATCH_LIMIT + 1) << "the terminal holds a bounded number of images";
    ASSERT_EQ(encoder.liveIds().size(), 1u);
    const std::vector<Command> commands = commandsIn(out);
    // One new picture, then a delete for the old picture and for each of the PATCH_LIMIT patches.
    // The count needs the compressed picture to fit one chunk, since commandsIn would list further
    // chunks as commands.
    ASSERT_EQ(commands.size(), KittyEncoder::PATCH_LIMIT + 2);
    EXPECT_TRUE(commands[0].keys.starts_with("a=T,f=24,o=z,s=40,v=30,i=" + std::to_string(encoder.liveIds()[0])))
        << "the new picture goes up before the old ones go";
    for (std::size_t i = 0; i <= KittyEncoder::PATCH_LIMIT; ++i) {
        EXPECT_EQ(commands[i + 1].keys, "a=d,d=I,i=" + std::to_string(KittyEncoder::FIRST_ID + i) + ",q=2");
    }
}

// The terminal keeps every patch's pixels: once they would add up to more than PATCH_PICTURES
// pictures, the whole picture goes again, however few the patches.
TEST(KittyEncoderTest, PatchesOfMorePixelsThanTheBoundAreReplacedByAWholePicture) {
    KittyEncoder encoder;
    const PixelImage picture = numbered(4, 3);
    // A whole drawing does not depend on the list of boxes, so an empty one will do.
    encoder.draw(picture, {}, LAYOUT, true);
    const draw::Box half{0, 0, 2, 3};  // half the picture
    // Two halves make a picture, so this many patches come to exactly PATCH_PICTURES pictures,
    // which is still allowed; the next one crosses the bound. This works only while 2 *
    // PATCH_PICTURES stays within PATCH_LIMIT, or the count would force a whole picture first.
    for (std::int64_t i = 0; i < 2 * KittyEncoder::PATCH_PICTURES; ++i) {
        const std::vector<Command> patch = commandsIn(encoder.draw(picture, {half}, LAYOUT, false));
        ASSERT_EQ(patch.size(), 1u);
        ASSERT_TRUE(patch[0].keys.starts_with("a=T,f=24,o=z,s=2,v=3,")) << i << ": " << patch[0].keys;
    }
    const std::vector<Command> next = commandsIn(encoder.draw(picture, {half}, LAYOUT, false));
    ASSERT_EQ(next.size(), 2 + 2 * KittyEncoder::PATCH_PICTURES);
    EXPECT_TRUE(next[0].keys.starts_with("a=T,f=24,o=z,s=4,v=3,")) << next[0].keys;
    EXPECT_EQ(encoder.liveIds().size(), 1u);
}

// Several boxes in one drawing: an image for each box far from the others, one for boxes close
// together, each at its own place, and the cursor parked again after each.
TEST(KittyEncoderTest, BoxesFarApartAreImagesOfTheirOwnAndBoxesCloseTogetherOne) {
    KittyEncoder encoder;
    const PixelImage picture = numbered(200, 100);
    const PixelLayout layout{200, 100, 20, 10, 10, 10};
    encoder.draw(picture, {}, layout, true);
    const std::string out = encoder.draw(picture, {{1, 1, 3, 3}, {150, 80, 155, 84}, {12, 2, 14, 5}}, layout, false);
    const std::vector<Command> commands = commandsIn(out);
    ASSERT_EQ(commands.size(), 2u);
    // The two close ones in the two cells they touch, and the far one in its cell.
    const auto sent = [&commands](const draw::Box& box, const PixelImage& image) {
        return std::count_if(commands.begin(), commands.end(), [&](const Command& c) {
            const std::string size = "s=" + std::to_string(box.width()) + ",v=" + std::to_string(box.height()) + ",";
            const std::size_t bytes = static_cast<std::size_t>(box.width() * box.height() * 3);
            return c.keys.find(size) != std::string::npos && c.keys.find(",X=0,Y=0,") != std::string::npos &&
                   testing::inflated(testing::base64Decoded(c.payload), bytes) == pixelsOf(image, box);
        });
    };
    EXPECT_EQ(sent({0, 0, 20, 10}, picture), 1) << out;
    EXPECT_EQ(sent({150, 80, 160, 90}, picture), 1) << out;
    // Each image between a save and a restore: at row 8 and column 15 of the picture's 10 rows, and
    // at its top-left cell.
    EXPECT_NE(out.find("\x1b" "7\r\x1b[2A\x1b[15C\x1b_G"), std::string::npos) << out;
    EXPECT_NE(out.find("\x1b" "7\r\x1b[10A\x1b_G"), std::string::npos) << out;
    // The first string terminator must also be the first one followed by a restore and a new save,
    // so nothing stands between the two images. As two commands were counted above, the terminator
    // is there and two missing matches cannot pass as equal.
    EXPECT_EQ(out.find("\x1b\\\x1b" "8\x1b" "7"), out.find("\x1b\\")) << "the first image is followed by the second";
    EXPECT_TRUE(out.ends_with("\x1b\\\x1b" "8"));
}

TEST(KittyEncoderTest, ErasingDeletesEveryImageAndAFreshStartKeepsThemButUsesNewIds) {
    KittyEncoder encoder;
    const PixelImage picture = numbered(4, 3);
    encoder.draw(picture, {picture.bounds()}, LAYOUT, true);
    encoder.draw(picture, {{0, 0, 2, 2}}, LAYOUT, false);
    EXPECT_EQ(encoder.erase(), "\x1b_Ga=d,d=I,i=" + std::to_string(KittyEncoder::FIRST_ID) + ",q=2\x1b\\" +
                                   "\x1b_Ga=d,d=I,i=" + std::to_string(KittyEncoder::FIRST_ID + 1) + ",q=2\x1b\\");
    EXPECT_TRUE(encoder.liveIds().empty());
    encoder.draw(picture, {picture.bounds()}, LAYOUT, true);
    // After this the encoder no longer lists the earlier image for deletion but goes on counting
    // ids: three images were drawn before, so the next one is FIRST_ID + 3.
    encoder.startAfresh();
    const std::string out = encoder.draw(picture, {picture.bounds()}, LAYOUT, true);
    EXPECT_EQ(out.find("a=d"), std::string::npos) << "a picture left above the console text stays";
    EXPECT_EQ(encoder.liveIds(), std::vector<std::uint32_t>{KittyEncoder::FIRST_ID + 3});
}

// The screen pixels kitty covers with a placement: from the offset in its first cell to the far
// edges of the columns and rows it is stretched over, relative to the picture's top-left cell.
draw::Box stretchedOver(const KittyPlacement& at, const PixelLayout& layout) {
    return {at.column * layout.cellWidth + at.offsetX, at.row * layout.cellHeight + at.offsetY,
            (at.column + at.columns) * layout.cellWidth, (at.row + at.rows) * layout.cellHeight};
}

TEST(KittyEncoderTest, AnEnlargedPictureAndEveryChangedBoxAreStretchedByExactlyTheScale) {
    // The middle layout has cells that do not divide the picture, so it needs an offset; the other
    // two fit exactly. All three enlarge a picture of 840x600.
    const std::vector<PixelLayout> layouts = {
        {1680, 1200, 168, 60, 10, 20, 2}, {1680, 1200, 187, 71, 9, 17, 2}, {2520, 1800, 360, 120, 7, 15, 3}};
    for (const PixelLayout& layout : layouts) {
        const int width = layout.width / layout.scale;
        const int height = layout.height / layout.scale;
        const draw::Box whole = stretchedOver(placeOnScreen({0, 0, width, height}, layout), layout);
        EXPECT_EQ(whole.width(), layout.width) << layout.cellWidth;
        EXPECT_EQ(whole.height(), layout.height);
        EXPECT_LT(whole.left, layout.cellWidth) << "within the picture's cells";
        EXPECT_LT(whole.top, layout.cellHeight);
        const int s = layout.scale;
        const std::vector<draw::Box> changes = {{0, 0, 16 * s, 16 * s}, {264 * s, 152 * s, 272 * s, 160 * s},
                                                {832 * s, 592 * s, 840 * s, 600 * s}, {8 * s, 40 * s, 9 * s, 41 * s}};
        for (const draw::Box& change : changes) {
            // The change is in shown pixels and the box that comes back in picture pixels, hence
            // the factor s in the comparisons.
            const draw::Box box = kittyImageBox(change, layout, width, height);
            EXPECT_TRUE(box.left * s <= change.left && box.top * s <= change.top && box.right * s >= change.right &&
                        box.bottom * s >= change.bottom && box.right <= width && box.bottom <= height)
                << "the image box holds the change: " << change.left << "," << change.top;
            const KittyPlacement at = placeOnScreen(box, layout);
            // A patch away from the left edge must begin on a cell edge. With cells 9 wide and
            // scale 2, a left of 264 does: 3 + 264 * 2 = 531 = 59 * 9.
            EXPECT_EQ(at.offsetX, box.left == 0 ? whole.left : 0) << "the whole picture's offset or none";
            EXPECT_EQ(at.offsetY, box.top == 0 ? whole.top : 0);
            const draw::Box shown = stretchedOver(at, layout);
            EXPECT_EQ(shown, (draw::Box{whole.left + box.left * s, whole.top + box.top * s, whole.left + box.right * s,
                                        whole.top + box.bottom * s}))
                << "lines up with the whole picture: " << change.left << "," << change.top << " in cells of "
                << layout.cellWidth << "x" << layout.cellHeight;
        }
    }
}

TEST(KittyEncoderTest, AnEnlargedPictureSendsItsOwnPixelsAndAsksTheTerminalToStretchThem) {
    KittyEncoder encoder;
    const PixelImage picture = numbered(4, 3);
    const PixelLayout layout{8, 6, 3, 2, 3, 4, 2};  // shown 8x6 in cells 3x4: one pixel in, two down
    const std::string out = encoder.draw(picture, {}, layout, true);
    const std::vector<Command> commands = commandsIn(out);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].keys, "a=T,f=24,o=z,s=4,v=3,i=" + std::to_string(KittyEncoder::FIRST_ID) +
                                    ",X=1,Y=2,c=3,r=2,z=1,C=1,m=0,q=2");
    EXPECT_EQ(testing::inflated(testing::base64Decoded(commands[0].payload), 36), pixelsOf(picture, picture.bounds()))
        << "the picture's own pixels, no more";
    // The shown box of image pixel (1, 1) is widened right and down to the next cell edges.
    const std::vector<Command> patch = commandsIn(encoder.draw(picture, {{2, 2, 4, 4}}, layout, false));
    // With the offset (1, 2), a right edge of 2 lies at 2 * 2 + 1 = 5, no multiple of 3, nor is 7
    // for 3, but 4 gives 9. A bottom of 2 lies at 6, inside a row, and 3 gives 8, its end. So the
    // box is {1, 1, 4, 3}: 3x2 pixels over two columns and one row.
    ASSERT_EQ(patch.size(), 1u);
    EXPECT_TRUE(patch[0].keys.starts_with("a=T,f=24,o=z,s=3,v=2,")) << patch[0].keys;
    EXPECT_NE(patch[0].keys.find(",X=0,Y=0,c=2,r=1,"), std::string::npos) << patch[0].keys;
    EXPECT_EQ(testing::inflated(testing::base64Decoded(patch[0].payload), 18), pixelsOf(picture, {1, 1, 4, 3}));
}

}  // namespace
}  // namespace tsubahaki::display
