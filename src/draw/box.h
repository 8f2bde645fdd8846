#pragma once

#include <algorithm>
#include <cstdint>

namespace tsubahaki::draw {

struct Point {
    int x = 0;
    int y = 0;
    friend bool operator==(Point, Point) = default;
};

// A box of device pixels; right and bottom are excluded.
struct Box {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool isEmpty() const { return right <= left || bottom <= top; }
    bool contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    friend bool operator==(const Box&, const Box&) = default;
};

inline bool intersects(const Box& a, const Box& b) {
    return !a.isEmpty() && !b.isEmpty() && a.left < b.right && b.left < a.right && a.top < b.bottom &&
           b.top < a.bottom;
}

// Whether every pixel of inner lies in outer (an empty inner lies anywhere).
inline bool holds(const Box& outer, const Box& inner) {
    return inner.isEmpty() ||
           (inner.left >= outer.left && inner.right <= outer.right && inner.top >= outer.top && inner.bottom <= outer.bottom);
}

// The smallest box holding both; an empty box adds nothing.
inline Box unite(const Box& a, const Box& b) {
    if (a.isEmpty()) return b;
    if (b.isEmpty()) return a;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

// A box in 64-bit coordinates, so that the sides of any int box and their differences fit.
struct WideBox {
    std::int64_t left = 0;
    std::int64_t top = 0;
    std::int64_t right = 0;
    std::int64_t bottom = 0;

    std::int64_t width() const { return right - left; }
    std::int64_t height() const { return bottom - top; }
    bool isEmpty() const { return right <= left || bottom <= top; }
};

// The box with its sides sorted, as every drawing operation takes it.
inline WideBox normalised(int left, int top, int right, int bottom) {
    return {std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
}

// The wide box cut to bounds; empty when they do not meet.
inline Box clipped(const WideBox& box, const Box& bounds) {
    const Box result{static_cast<int>(std::clamp<std::int64_t>(box.left, bounds.left, bounds.right)),
                     static_cast<int>(std::clamp<std::int64_t>(box.top, bounds.top, bounds.bottom)),
                     static_cast<int>(std::clamp<std::int64_t>(box.right, bounds.left, bounds.right)),
                     static_cast<int>(std::clamp<std::int64_t>(box.bottom, bounds.top, bounds.bottom))};
    return result.isEmpty() ? Box{} : result;
}

}  // namespace tsubahaki::draw
