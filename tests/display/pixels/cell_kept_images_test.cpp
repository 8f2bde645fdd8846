#include "display/pixels/cell_kept_images.h"

#include <gtest/gtest.h>

#include <vector>

namespace tsubahaki::display {
namespace {

// Konsole's cells of 8 x 17 under a picture of 840 x 600.
const PixelLayout KONSOLE_CELLS{840, 600, 105, 36, 8, 17};

std::string text(const std::vector<draw::Box>& boxes) {
    std::string out;
    for (const draw::Box& b : boxes) {
        out += "{" + std::to_string(b.left) + "," + std::to_string(b.top) + "," + std::to_string(b.right) + "," +
               std::to_string(b.bottom) + "}";
    }
    return out;
}

TEST(CellKeptImagesTest, AnImageDroppedByNewerCellsLeavesBareThePixelsNoNewerImagePaints) {
    struct Case {
        const char* what;
        std::vector<draw::Box> images;  // oldest first; the last one is added with a look
        std::vector<draw::Box> bare;
        std::size_t kept;
    };
    const std::vector<Case> cases = {
        // Five bands on cell rows 2 and 3 (34..68); the newer image's three end at 52, inside row 3.
        {"a newer image over its cells, ending in their last row",
         {{0, 34, 16, 64}, {0, 34, 16, 52}},
         {{0, 52, 16, 64}},
         1},
        {"a newer image over its cells and its pixels", {{0, 34, 16, 52}, {0, 34, 16, 64}}, {}, 1},
        {"a newer image over part of its cells", {{0, 34, 16, 64}, {0, 34, 8, 64}}, {}, 2},
        {"a newer image over cells it does not wholly cover", {{0, 34, 16, 70}, {0, 34, 16, 52}}, {}, 2},
        // Cell rows 1 and 2 (17..35) and rows 3 and 4 (51..69) hold rows 2 and 3 between them,
        // but paint none of 35..51.
        {"two newer images over its cells together",
         {{0, 34, 16, 52}, {0, 17, 16, 35}, {0, 51, 16, 69}},
         {{0, 35, 16, 51}},
         2},
        // Only the part of the bare rows under neither newer image is left.
        {"newer images side by side, one reaching lower",
         {{0, 34, 16, 64}, {0, 34, 8, 52}, {8, 34, 16, 58}},
         {{0, 52, 16, 64}},
         2},
    };
    for (const Case& c : cases) {
        CellKeptImages kept;
        for (std::size_t i = 0; i + 1 < c.images.size(); ++i) kept.add(c.images[i], KONSOLE_CELLS);
        EXPECT_EQ(text(kept.bareAfter(c.images.back(), KONSOLE_CELLS)), text(c.bare)) << c.what;
        EXPECT_EQ(kept.size(), c.images.size() - 1) << c.what << ": a look keeps the images as they are";
        EXPECT_EQ(text(kept.add(c.images.back(), KONSOLE_CELLS)), text(c.bare)) << c.what;
        EXPECT_EQ(kept.size(), c.kept) << c.what;
    }
}

TEST(CellKeptImagesTest, ClearedItKeepsNothingAndDropsNothing) {
    CellKeptImages kept;
    kept.add({0, 0, 840, 600}, KONSOLE_CELLS);
    kept.clear();
    EXPECT_EQ(kept.size(), 0u);
    EXPECT_TRUE(kept.add({0, 34, 16, 52}, KONSOLE_CELLS).empty());
    EXPECT_EQ(kept.size(), 1u);
}

}  // namespace
}  // namespace tsubahaki::display
