#include "draw/raster_surface.h"

#include "draw/paint_ellipse.h"
#include "draw/paint_line.h"
#include "draw/paint_rectangle.h"
#include "draw/paint_text.h"

namespace tsubahaki::draw {

RasterSurface::RasterSurface() : bitmap_(SURFACE_WIDTH, SURFACE_HEIGHT, rgb(255, 255, 255)) {}

void RasterSurface::rectangle(int left, int top, int right, int bottom) {
    notePainted(paintRectangle(bitmap_, normalised(left, top, right, bottom), penColour(), brushColour()));
}

void RasterSurface::ellipse(int left, int top, int right, int bottom) {
    notePainted(paintEllipse(bitmap_, normalised(left, top, right, bottom), penColour(), brushColour()));
}

void RasterSurface::lineTo(int x, int y) {
    notePainted(paintLine(bitmap_, position_, {x, y}, penColour()));
    position_ = {x, y};
}

void RasterSurface::extFloodFill(int x, int y, Colour border) {
    notePainted(floodFill_.fill(bitmap_, {x, y}, border, brushColour()));
}

void RasterSurface::textOutA(int x, int y, std::string_view cp932) {
    const Box painted = paintText(bitmap_, {x, y}, cp932);
    notePainted(painted);
    if (!painted.isEmpty()) textRuns_.push_back({x, y, std::string(cp932), painted});
}

void RasterSurface::notePainted(const Box& affected) {
    if (affected.isEmpty()) return;
    ++paintCount_;
    std::erase_if(textRuns_, [&](const TextRun& run) { return intersects(run.box, affected); });
}

}  // namespace tsubahaki::draw
