#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "draw/bitmap.h"
#include "draw/box.h"
#include "draw/flood_fill.h"
#include "draw/paint_ledger.h"
#include "draw/tool_keeping_surface.h"

namespace tsubahaki::draw {

// The raster is larger than the field (100..800 x 100..600), with the room around it that a
// console window would have.
inline constexpr int SURFACE_WIDTH = 900;
inline constexpr int SURFACE_HEIGHT = 700;

// Text drawn into the picture, kept so that a coarse display can show it as characters.
struct TextRun {
    int x;
    int y;
    std::string cp932;
    Box box;  // the text's cell box, cut to the raster
};

// A surface that draws into a white SURFACE_WIDTH x SURFACE_HEIGHT bitmap, clipping to it.
class RasterSurface : public ToolKeepingSurface {
public:
    RasterSurface();
    RasterSurface(const RasterSurface&) = delete;
    RasterSurface& operator=(const RasterSurface&) = delete;

    void rectangle(int left, int top, int right, int bottom) override;
    void ellipse(int left, int top, int right, int bottom) override;
    void moveToEx(int x, int y) override { position_ = {x, y}; }
    void lineTo(int x, int y) override;
    void extFloodFill(int x, int y, Colour border) override;
    void textOutA(int x, int y, std::string_view cp932) override;

    const Bitmap& bitmap() const { return bitmap_; }
    // Texts whose cells no later drawing has touched, oldest first.
    std::span<const TextRun> textRuns() const { return textRuns_; }
    // How many drawings have touched the raster so far: a display need not look again while it
    // stays the same.
    std::uint64_t paintCount() const { return paintCount_; }
    // What the drawings wrote, tile by tile, for displays to tell what cannot have changed.
    const PaintLedger& paintLedger() const { return ledger_; }
    // A display looks: the writes since the last look make one round of the ledger, whose number
    // this gives. The picture is untouched.
    std::uint64_t closePaintRound() const { return ledger_.closeRound(); }

private:
    // Counts a drawing that touched `affected`, notes it in the ledger as what() gives (a value
    // that fixes what it wrote anywhere in that box), and forgets the text runs it may have painted
    // over. what() is worked out only while a display watches the ledger.
    template <typename Signature>
    void notePainted(const Box& affected, Signature&& what);

    Bitmap bitmap_;
    FloodFill floodFill_;
    Point position_;
    std::vector<TextRun> textRuns_;
    std::uint64_t paintCount_ = 0;
    // Its rounds are the looks of displays, which see the raster as const: only the ledger's note
    // of when it was looked at changes.
    mutable PaintLedger ledger_;
};

}  // namespace tsubahaki::draw
