#include "draw/recording_surface.h"

#include <cstdio>

namespace tsubahaki::draw {
namespace {

std::string hex(Colour colour) {
    char text[16];
    std::snprintf(text, sizeof text, "%06X", static_cast<unsigned>(colour.colorref()));
    return text;
}

std::string box(const char* name, int a, int b, int c, int d) {
    return std::string(name) + "(" + std::to_string(a) + "," + std::to_string(b) + "," + std::to_string(c) + "," +
           std::to_string(d) + ")";
}

std::string point(const char* name, int x, int y) {
    return std::string(name) + "(" + std::to_string(x) + "," + std::to_string(y) + ")";
}

}  // namespace

Tool RecordingSurface::createPen(Colour colour) {
    const Tool tool = tools_.create(ToolKind::Pen, colour);
    record("CreatePen(" + hex(colour) + ")=" + std::to_string(tool.id));
    return tool;
}

Tool RecordingSurface::createSolidBrush(Colour colour) {
    const Tool tool = tools_.create(ToolKind::Brush, colour);
    record("CreateSolidBrush(" + hex(colour) + ")=" + std::to_string(tool.id));
    return tool;
}

Tool RecordingSurface::selectObject(Tool tool) {
    record("SelectObject(" + std::to_string(tool.id) + ")");
    return tools_.select(tool);
}

void RecordingSurface::deleteObject(Tool tool) {
    record("DeleteObject(" + std::to_string(tool.id) + ")");
    tools_.remove(tool);
}

void RecordingSurface::rectangle(int left, int top, int right, int bottom) {
    record(box("Rectangle", left, top, right, bottom));
}

void RecordingSurface::ellipse(int left, int top, int right, int bottom) {
    record(box("Ellipse", left, top, right, bottom));
}

void RecordingSurface::moveToEx(int x, int y) { record(point("MoveToEx", x, y)); }

void RecordingSurface::lineTo(int x, int y) { record(point("LineTo", x, y)); }

void RecordingSurface::extFloodFill(int x, int y, Colour border) {
    record(point("ExtFloodFill", x, y) + ":" + hex(border));
}

void RecordingSurface::textOutA(int x, int y, std::string_view cp932) {
    record(point("TextOutA", x, y) + ":" + std::string(cp932));
}

}  // namespace tsubahaki::draw
