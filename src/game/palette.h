#pragma once

#include <array>
#include <vector>

#include "draw/surface.h"
#include "game/random.h"

namespace tsubahaki::game {

inline constexpr int CAR_SLOTS = 4;

inline constexpr draw::Colour BLACK = draw::rgb(0, 0, 0);
inline constexpr draw::Colour WHITE = draw::rgb(255, 255, 255);
inline constexpr draw::Colour GRAY = draw::rgb(180, 180, 180);
inline constexpr draw::Colour RED = draw::rgb(255, 0, 0);
inline constexpr draw::Colour LIGHT_YELLOW = draw::rgb(255, 255, 180);

// The game's pens and brushes: fixed tools that never change, and colour slots that say which
// brush paints each car and the spit. The palette owns every tool; slots only refer to brushes.
// A spit brush no slot refers to any more is retired and released once it is no longer selected.
class Palette {
public:
    explicit Palette(draw::Surface& surface) : surface_(surface) {}

    void createPalette();
    // A brush of random colour (three draws: red, green, blue) becomes the spit brush.
    void newSpitBrush(game::Random& random);
    // A repainted car takes the current spit brush.
    void repaintCar(int car);
    // A car that re-enters at the top of the road is white again.
    void restartCar(int car);
    // Releases every tool exactly once, with the surface's initial pen and brush selected back.
    void releasePalette();

    draw::Tool blackPen() const { return blackPen_; }
    draw::Tool whiteBrush() const { return whiteBrush_; }
    draw::Tool grayBrush() const { return grayBrush_; }
    draw::Tool blackBrush() const { return blackBrush_; }
    draw::Tool redBrush() const { return redBrush_; }
    draw::Tool spitBrush() const { return spitBrush_; }
    draw::Tool carBrush(int car) const { return carBrush_[static_cast<std::size_t>(car)]; }

private:
    void setCarSlot(int car, draw::Tool brush);
    void retireIfUnreferenced(draw::Tool brush);
    bool isFixed(draw::Tool tool) const;
    bool isReferenced(draw::Tool brush) const;
    void releaseRetiredNotSelected();

    draw::Surface& surface_;
    draw::Tool blackPen_, whiteBrush_, grayBrush_, blackBrush_, redBrush_, spitBrush_;
    std::array<draw::Tool, CAR_SLOTS> carBrush_{};
    std::vector<draw::Tool> retired_;
};

}  // namespace tsubahaki::game
