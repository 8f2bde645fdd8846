#pragma once

#include <string>
#include <vector>

#include "draw/surface.h"
#include "draw/tool_registry.h"

namespace tsubahaki::draw {

// A surface that draws nothing and writes down every call, for tests. (A run that shows no picture
// draws on the unseen surface, which writes nothing down and so stays the same size.)
class RecordingSurface : public Surface {
public:
    void acquire() override { record("acquire"); }
    void release() override { record("release"); }

    Tool createPen(Colour colour) override;
    Tool createSolidBrush(Colour colour) override;
    Tool selectObject(Tool tool) override;
    void deleteObject(Tool tool) override;
    Tool initialTool(ToolKind kind) const override { return tools_.initial(kind); }
    Tool currentTool(ToolKind kind) const override { return tools_.current(kind); }

    void rectangle(int left, int top, int right, int bottom) override;
    void ellipse(int left, int top, int right, int bottom) override;
    void moveToEx(int x, int y) override;
    void lineTo(int x, int y) override;
    void extFloodFill(int x, int y, Colour border) override;
    void textOutA(int x, int y, std::string_view cp932) override;

    const std::vector<std::string>& calls() const { return calls_; }
    void clearCalls() { calls_.clear(); }
    const ToolRegistry& tools() const { return tools_; }

private:
    void record(std::string call) { calls_.push_back(std::move(call)); }

    ToolRegistry tools_;
    std::vector<std::string> calls_;
};

}  // namespace tsubahaki::draw
