#include "draw/raster_surface.h"

#include <initializer_list>

#include "draw/internal/paint_ellipse.h"
#include "draw/internal/paint_line.h"
#include "draw/internal/paint_rectangle.h"
#include "draw/paint_text.h"

namespace tsubahaki::draw {
namespace {

// The kinds of drawing, so that two drawings of different kinds with equal numbers differ.
enum class Drawing : std::uint64_t { Rectangle = 1, Ellipse, Line, Text, FloodFill };

// A drawing's signature: its kind and every number that decides which pixels it writes and how.
std::uint64_t signatureOf(Drawing kind, std::initializer_list<std::int64_t> numbers) {
    std::uint64_t signature = mixSignature(0, static_cast<std::uint64_t>(kind));
    for (const std::int64_t number : numbers) signature = mixSignature(signature, static_cast<std::uint64_t>(number));
    return signature;
}

std::uint64_t signatureOf(Drawing kind, const WideBox& box, Colour pen, Colour brush) {
    return signatureOf(kind, {box.left, box.top, box.right, box.bottom, pen.colorref(), brush.colorref()});
}

}  // namespace

RasterSurface::RasterSurface()
    : bitmap_(SURFACE_WIDTH, SURFACE_HEIGHT, rgb(255, 255, 255)), ledger_(SURFACE_WIDTH, SURFACE_HEIGHT) {}

template <typename Signature>
void RasterSurface::notePainted(const Box& affected, Signature&& what) {
    if (affected.isEmpty()) return;
    ++paintCount_;
    if (ledger_.watched()) ledger_.note(affected, what());
    std::erase_if(textRuns_, [&](const TextRun& run) { return intersects(run.box, affected); });
}

void RasterSurface::rectangle(int left, int top, int right, int bottom) {
    const WideBox box = normalised(left, top, right, bottom);
    notePainted(paintRectangle(bitmap_, box, penColour(), brushColour()),
                [&] { return signatureOf(Drawing::Rectangle, box, penColour(), brushColour()); });
}

void RasterSurface::ellipse(int left, int top, int right, int bottom) {
    const WideBox box = normalised(left, top, right, bottom);
    notePainted(paintEllipse(bitmap_, box, penColour(), brushColour()),
                [&] { return signatureOf(Drawing::Ellipse, box, penColour(), brushColour()); });
}

void RasterSurface::lineTo(int x, int y) {
    notePainted(paintLine(bitmap_, position_, {x, y}, penColour()),
                [&] { return signatureOf(Drawing::Line, {position_.x, position_.y, x, y, penColour().colorref()}); });
    position_ = {x, y};
}

// Which pixels a fill takes depends on what the raster held, so its signature is the region it
// painted, run by run.
void RasterSurface::extFloodFill(int x, int y, Colour border) {
    notePainted(floodFill_.fill(bitmap_, {x, y}, border, brushColour()), [&] {
        std::uint64_t what = signatureOf(Drawing::FloodFill, {brushColour().colorref()});
        for (const FloodFill::Span& span : floodFill_.lastRegion()) {
            what = mixSignature(what, signatureOf(Drawing::FloodFill, {span.y, span.left, span.right}));
        }
        return what;
    });
}

void RasterSurface::textOutA(int x, int y, std::string_view cp932) {
    const Box painted = paintText(bitmap_, {x, y}, cp932);
    notePainted(painted, [&] {
        std::uint64_t what = signatureOf(Drawing::Text, {x, y, static_cast<std::int64_t>(cp932.size())});
        for (const char byte : cp932) what = mixSignature(what, static_cast<unsigned char>(byte));
        return what;
    });
    if (!painted.isEmpty()) textRuns_.push_back({x, y, std::string(cp932), painted});
}

}  // namespace tsubahaki::draw
