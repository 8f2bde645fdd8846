#include "draw/palette.h"

#include <algorithm>

namespace tsubahaki::draw {

void Palette::createPalette() {
    blackPen_ = surface_.createPen(BLACK);
    whiteBrush_ = surface_.createSolidBrush(WHITE);
    grayBrush_ = surface_.createSolidBrush(GRAY);
    blackBrush_ = surface_.createSolidBrush(BLACK);
    redBrush_ = surface_.createSolidBrush(RED);
    spitBrush_ = surface_.createSolidBrush(LIGHT_YELLOW);
    carBrush_.fill(whiteBrush_);
}

void Palette::newSpitBrush(console::Random& random) {
    const int red = random.randomNumber() % 256;
    const int green = random.randomNumber() % 256;
    const int blue = random.randomNumber() % 256;
    const Tool previous = spitBrush_;
    spitBrush_ = surface_.createSolidBrush(rgb(red, green, blue));
    retireIfUnreferenced(previous);
    releaseRetiredNotSelected();
}

void Palette::repaintCar(int car) { setCarSlot(car, spitBrush_); }

void Palette::restartCar(int car) { setCarSlot(car, whiteBrush_); }

void Palette::setCarSlot(int car, Tool brush) {
    Tool& slot = carBrush_[static_cast<std::size_t>(car)];
    const Tool previous = slot;
    slot = brush;
    retireIfUnreferenced(previous);
    releaseRetiredNotSelected();
}

bool Palette::isFixed(Tool tool) const {
    return tool == blackPen_ || tool == whiteBrush_ || tool == grayBrush_ || tool == blackBrush_ || tool == redBrush_;
}

bool Palette::isReferenced(Tool brush) const {
    return brush == spitBrush_ || std::find(carBrush_.begin(), carBrush_.end(), brush) != carBrush_.end();
}

void Palette::retireIfUnreferenced(Tool brush) {
    if (!brush || isFixed(brush) || isReferenced(brush)) return;
    if (std::find(retired_.begin(), retired_.end(), brush) == retired_.end()) retired_.push_back(brush);
}

// A retired brush may still be the selected one (the spit just drawn, a car just drawn); it
// waits until another brush has taken its place.
void Palette::releaseRetiredNotSelected() {
    const Tool selected = surface_.currentTool(ToolKind::Brush);
    std::erase_if(retired_, [&](Tool brush) {
        if (brush == selected) return false;
        surface_.deleteObject(brush);
        return true;
    });
}

void Palette::releasePalette() {
    for (const ToolKind kind : {ToolKind::Pen, ToolKind::Brush}) {
        if (const Tool initial = surface_.initialTool(kind)) surface_.selectObject(initial);
    }
    std::vector<Tool> released;
    const auto release = [&](Tool tool) {
        if (!tool || std::find(released.begin(), released.end(), tool) != released.end()) return;
        surface_.deleteObject(tool);
        released.push_back(tool);
    };
    for (const Tool fixed : {blackPen_, whiteBrush_, grayBrush_, blackBrush_, redBrush_}) release(fixed);
    for (const Tool car : carBrush_) release(car);
    release(spitBrush_);
    for (const Tool retired : retired_) release(retired);
    retired_.clear();
}

}  // namespace tsubahaki::draw
