#include "game/palette.h"

#include <algorithm>

namespace tsubahaki::game {

void Palette::createPalette() {
    blackPen_ = surface_.createPen(game::BLACK);
    whiteBrush_ = surface_.createSolidBrush(game::WHITE);
    grayBrush_ = surface_.createSolidBrush(game::GRAY);
    blackBrush_ = surface_.createSolidBrush(BLACK);
    redBrush_ = surface_.createSolidBrush(game::RED);
    spitBrush_ = surface_.createSolidBrush(game::LIGHT_YELLOW);
    carBrush_.fill(whiteBrush_);
}

void Palette::newSpitBrush(game::Random& random) {
    const int red = random.randomNumber() % 256;
    const int green = random.randomNumber() % 256;
    const int blue = random.randomNumber() % 256;
    const draw::Tool previous = spitBrush_;
    spitBrush_ = surface_.createSolidBrush(draw::rgb(red, green, blue));
    retireIfUnreferenced(previous);
    releaseRetiredNotSelected();
}

void Palette::repaintCar(int car) { setCarSlot(car, spitBrush_); }

void Palette::restartCar(int car) { setCarSlot(car, whiteBrush_); }

void Palette::setCarSlot(int car, draw::Tool brush) {
    draw::Tool& slot = carBrush_[static_cast<std::size_t>(car)];
    const draw::Tool previous = slot;
    slot = brush;
    retireIfUnreferenced(previous);
    releaseRetiredNotSelected();
}

bool Palette::isFixed(draw::Tool tool) const {
    return tool == blackPen_ || tool == whiteBrush_ || tool == grayBrush_ || tool == blackBrush_ || tool == redBrush_;
}

bool Palette::isReferenced(draw::Tool brush) const {
    return brush == spitBrush_ || std::find(carBrush_.begin(), carBrush_.end(), brush) != carBrush_.end();
}

void Palette::retireIfUnreferenced(draw::Tool brush) {
    if (!brush || isFixed(brush) || isReferenced(brush)) return;
    if (std::find(retired_.begin(), retired_.end(), brush) == retired_.end()) retired_.push_back(brush);
}

// A retired brush may still be the selected one (the spit just drawn, a car just drawn); it
// waits until another brush has taken its place.
void Palette::releaseRetiredNotSelected() {
    const draw::Tool selected = surface_.currentTool(draw::ToolKind::Brush);
    std::erase_if(retired_, [&](draw::Tool brush) {
        if (brush == selected) return false;
        surface_.deleteObject(brush);
        return true;
    });
}

void Palette::releasePalette() {
    for (const draw::ToolKind kind : {draw::ToolKind::Pen, draw::ToolKind::Brush}) {
        if (const draw::Tool initial = surface_.initialTool(kind)) surface_.selectObject(initial);
    }
    std::vector<draw::Tool> released;
    const auto release = [&](draw::Tool tool) {
        if (!tool || std::find(released.begin(), released.end(), tool) != released.end()) return;
        surface_.deleteObject(tool);
        released.push_back(tool);
    };
    for (const draw::Tool fixed : {blackPen_, whiteBrush_, grayBrush_, blackBrush_, redBrush_}) release(fixed);
    for (const draw::Tool car : carBrush_) release(car);
    release(spitBrush_);
    for (const draw::Tool retired : retired_) release(retired);
    retired_.clear();
}

}  // namespace tsubahaki::game
