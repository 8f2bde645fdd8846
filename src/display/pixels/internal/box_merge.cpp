#include "display/pixels/internal/box_merge.h"

namespace tsubahaki::display {

std::int64_t areaOf(const draw::Box& box) {
    if (box.isEmpty()) return 0;
    return static_cast<std::int64_t>(box.width()) * static_cast<std::int64_t>(box.height());
}

bool worthJoining(const draw::Box& a, const draw::Box& b, std::int64_t imageCost) {
    return areaOf(draw::unite(a, b)) < areaOf(a) + areaOf(b) + imageCost;
}

// Each box in turn takes in every joined box worth joining it, again as it grows; boxes already
// joined were not worth joining one another, and only a grown box can change that.
std::vector<draw::Box> joinNearBoxes(const std::vector<draw::Box>& boxes, std::int64_t imageCost) {
    std::vector<draw::Box> joined;
    for (draw::Box box : boxes) {
        if (box.isEmpty()) continue;
        for (std::size_t i = 0; i < joined.size();) {
            if (!worthJoining(box, joined[i], imageCost)) {
                ++i;
                continue;
            }
            box = draw::unite(box, joined[i]);
            joined.erase(joined.begin() + static_cast<std::ptrdiff_t>(i));
            i = 0;
        }
        joined.push_back(box);
    }
    return joined;
}

}  // namespace tsubahaki::display
