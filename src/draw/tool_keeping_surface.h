#pragma once

#include "draw/surface.h"
#include "draw/tool_registry.h"

namespace tsubahaki::draw {

// The tools of a surface, kept as the graphics device interface keeps them: handles, selections
// and the ownership faults. The raster and the surface that paints nothing keep them alike and
// differ only in what they do with a drawing.
class ToolKeepingSurface : public Surface {
public:
    Tool createPen(Colour colour) override { return tools_.create(ToolKind::Pen, colour); }
    Tool createSolidBrush(Colour colour) override { return tools_.create(ToolKind::Brush, colour); }
    Tool selectObject(Tool tool) override { return tools_.select(tool); }
    void deleteObject(Tool tool) override { tools_.remove(tool); }
    Tool initialTool(ToolKind kind) const override { return tools_.initial(kind); }
    Tool currentTool(ToolKind kind) const override { return tools_.current(kind); }

    const ToolRegistry& tools() const { return tools_; }

protected:
    Colour penColour() const { return tools_.currentColour(ToolKind::Pen); }
    Colour brushColour() const { return tools_.currentColour(ToolKind::Brush); }

private:
    ToolRegistry tools_;
};

}  // namespace tsubahaki::draw
