#pragma once

#include "draw/surface.h"
#include "draw/tool_registry.h"

namespace tsubahaki::draw {

// A surface for a run whose pictures nobody will ever look at: no display shows them and no
// file keeps them. It keeps the tools as the raster does (handles, selections, the ownership
// faults) and paints nothing, as a device context whose visible region is empty takes every
// drawing and shows none. The game cannot tell: it never reads a pixel, and what a flood fill
// reads decides only the pixels it paints.
class UnseenSurface final : public Surface {
public:
    Tool createPen(Colour colour) override { return tools_.create(ToolKind::Pen, colour); }
    Tool createSolidBrush(Colour colour) override { return tools_.create(ToolKind::Brush, colour); }
    Tool selectObject(Tool tool) override { return tools_.select(tool); }
    void deleteObject(Tool tool) override { tools_.remove(tool); }
    Tool initialTool(ToolKind kind) const override { return tools_.initial(kind); }
    Tool currentTool(ToolKind kind) const override { return tools_.current(kind); }

    void rectangle(int, int, int, int) override {}
    void ellipse(int, int, int, int) override {}
    void moveToEx(int, int) override {}
    void lineTo(int, int) override {}
    void extFloodFill(int, int, Colour) override {}
    void textOutA(int, int, std::string_view) override {}

    const ToolRegistry& tools() const { return tools_; }

private:
    ToolRegistry tools_;
};

}  // namespace tsubahaki::draw
