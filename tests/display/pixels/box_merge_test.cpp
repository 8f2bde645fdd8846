/*
 * Runs joinNearBoxes over boxes set by hand and over boxes from a fixed pseudo-random sequence.
 * The hand-made cases compare whole results after sorting both sides, which pins the point at
 * which two boxes become one. The random rounds check rules instead of exact results, with
 * worthJoining as the judge of whether joining stopped too early.
 */
#include "display/pixels/internal/box_merge.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace tsubahaki::display {
namespace {

// Orders boxes by top, then left, so a comparison does not depend on the order in which
// joinNearBoxes returns them.
std::vector<draw::Box> sorted(std::vector<draw::Box> boxes) {
    std::sort(boxes.begin(), boxes.end(), [](const draw::Box& a, const draw::Box& b) {
        return a.top != b.top ? a.top < b.top : a.left < b.left;
    });
    return boxes;
}

// The cost is a strict bound. Two 10x10 boxes with a gap of ten have a union of 30 * 10 = 300
// pixels, 100 more than their own 200, so at cost 100 they stay apart.
TEST(BoxMergeTest, BoxesAreJoinedWhenTheUnionAddsFewerPixelsThanAnImageCosts) {
    struct Case {
        const char* what;
        std::vector<draw::Box> boxes;
        std::vector<draw::Box> joined;
    };
    // Images cost 100 pixels each.
    const std::vector<Case> cases = {
        {"far apart", {{0, 0, 10, 10}, {100, 100, 110, 110}}, {{0, 0, 10, 10}, {100, 100, 110, 110}}},
        {"side by side", {{0, 0, 10, 10}, {10, 0, 20, 10}}, {{0, 0, 20, 10}}},
        {"a union adding ten pixels", {{0, 0, 10, 10}, {10, 0, 20, 9}}, {{0, 0, 20, 10}}},
        {"a union adding as many pixels as an image costs",
         {{0, 0, 10, 10}, {20, 0, 30, 10}},
         {{0, 0, 10, 10}, {20, 0, 30, 10}}},
        {"overlapping much", {{0, 0, 30, 30}, {10, 10, 40, 40}}, {{0, 0, 40, 40}}},
        {"overlapping at a corner", {{0, 0, 30, 30}, {20, 20, 50, 50}}, {{0, 0, 30, 30}, {20, 20, 50, 50}}},
        {"one inside the other", {{0, 0, 30, 30}, {5, 5, 8, 8}}, {{0, 0, 30, 30}}},
        // The third joins the first two only once they are one.
        {"a chain", {{0, 0, 10, 10}, {60, 0, 70, 10}, {10, 0, 60, 10}}, {{0, 0, 70, 10}}},
        {"empty boxes", {{5, 5, 5, 9}, {}, {0, 0, 2, 2}}, {{0, 0, 2, 2}}},
    };
    for (const Case& c : cases) EXPECT_EQ(sorted(joinNearBoxes(c.boxes, 100)), sorted(c.joined)) << c.what;
}

// Whatever the boxes, the joined ones cover them all, and no two of them are left worth joining.
TEST(BoxMergeTest, JoinedBoxesCoverEveryBoxAndNoTwoAreLeftWorthJoining) {
    std::uint32_t seed = 12345;
    const auto next = [&seed](int below) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 16) % static_cast<std::uint32_t>(below));
    };
    for (int round = 0; round < 50; ++round) {
        std::vector<draw::Box> boxes;
        // next(30) is 0 to 29 and the loop runs down to 0, so a round has 1 to 30 boxes; sides of
        // 1 to 40 keep them from being empty.
        for (int i = next(30); i >= 0; --i) {
            const int left = next(800), top = next(600);
            boxes.push_back({left, top, left + 1 + next(40), top + 1 + next(40)});
        }
        const std::int64_t cost = next(3000);
        const std::vector<draw::Box> joined = joinNearBoxes(boxes, cost);
        for (const draw::Box& box : boxes) {
            // One joined box must hold the whole box; being covered by several together does not
            // count.
            EXPECT_TRUE(std::any_of(joined.begin(), joined.end(), [&](const draw::Box& j) {
                return j.left <= box.left && j.top <= box.top && j.right >= box.right && j.bottom >= box.bottom;
            })) << "round " << round;
        }
        for (std::size_t i = 0; i < joined.size(); ++i) {
            for (std::size_t j = i + 1; j < joined.size(); ++j) {
                EXPECT_FALSE(worthJoining(joined[i], joined[j], cost)) << "round " << round;
            }
        }
    }
}

}  // namespace
}  // namespace tsubahaki::display
