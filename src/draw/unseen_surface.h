#pragma once

#include "draw/tool_keeping_surface.h"

namespace tsubahaki::draw {

// A surface for a run whose pictures nobody will ever look at: no display shows them and no
// file keeps them. It keeps the tools as the raster does (handles, selections, the ownership
// faults) and paints nothing, as a device context whose visible region is empty takes every
// drawing and shows none. The game cannot tell: it never reads a pixel, and what a flood fill
// reads decides only the pixels it paints.
class UnseenSurface final : public ToolKeepingSurface {
public:
    void rectangle(int, int, int, int) override {}
    void ellipse(int, int, int, int) override {}
    void moveToEx(int, int) override {}
    void lineTo(int, int) override {}
    void extFloodFill(int, int, Colour) override {}
    void textOutA(int, int, std::string_view) override {}
};

}  // namespace tsubahaki::draw
