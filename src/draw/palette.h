#pragma once

#include <array>
#include <vector>

#include "console/random.h"
#include "draw/surface.h"

namespace tsubahaki::draw {

inline constexpr int CAR_SLOTS = 4;

inline constexpr Colour BLACK = rgb(0, 0, 0);
inline constexpr Colour WHITE = rgb(255, 255, 255);
inline constexpr Colour GRAY = rgb(180, 180, 180);
inline constexpr Colour RED = rgb(255, 0, 0);
inline constexpr Colour LIGHT_YELLOW = rgb(255, 255, 180);

// The game's pens and brushes: fixed tools that never change, and colour slots that say which
// brush paints each car and the spit. The palette owns every tool; slots only refer to brushes.
// A spit brush no slot refers to any more is retired and released once it is no longer selected.
class Palette {
public:
    explicit Palette(Surface& surface) : surface_(surface) {}

    void createPalette();
    // A brush of random colour (three draws: red, green, blue) becomes the spit brush.
    void newSpitBrush(console::Random& random);
    // A repainted car takes the current spit brush.
    void repaintCar(int car);
    // A car that re-enters at the top of the road is white again.
    void restartCar(int car);
    // Releases every tool exactly once, with the surface's initial pen and brush selected back.
    void releasePalette();

    Tool blackPen() const { return blackPen_; }
    Tool whiteBrush() const { return whiteBrush_; }
    Tool grayBrush() const { return grayBrush_; }
    Tool blackBrush() const { return blackBrush_; }
    Tool redBrush() const { return redBrush_; }
    Tool spitBrush() const { return spitBrush_; }
    Tool carBrush(int car) const { return carBrush_[static_cast<std::size_t>(car)]; }

private:
    void setCarSlot(int car, Tool brush);
    void retireIfUnreferenced(Tool brush);
    bool isFixed(Tool tool) const;
    bool isReferenced(Tool brush) const;
    void releaseRetiredNotSelected();

    Surface& surface_;
    Tool blackPen_, whiteBrush_, grayBrush_, blackBrush_, redBrush_, spitBrush_;
    std::array<Tool, CAR_SLOTS> carBrush_{};
    std::vector<Tool> retired_;
};

}  // namespace tsubahaki::draw
