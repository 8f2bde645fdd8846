#pragma once

#include <cstdint>
#include <string_view>

#include "draw/colour.h"

namespace tsubahaki::draw {

// A pen or brush that a surface handed out. The null handle stands for "no tool".
struct Tool {
    std::uint32_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(Tool, Tool) = default;
};

enum class ToolKind { Pen, Brush };

// The drawing operations the game uses, with the graphics device interface's rules: boxes
// exclude their right and bottom edges, reversed boxes are normalised, empty boxes draw nothing,
// LineTo leaves out its end point, the flood fill is 4-connected and bounded by one colour.
class Surface {
public:
    virtual ~Surface() = default;

    // Obtaining and giving back the surface (the window's device context).
    virtual void acquire() {}
    virtual void release() {}

    virtual Tool createPen(Colour colour) = 0;  // solid, one pixel wide
    virtual Tool createSolidBrush(Colour colour) = 0;
    // Makes the tool current for its kind and returns the tool it displaced.
    virtual Tool selectObject(Tool tool) = 0;
    virtual void deleteObject(Tool tool) = 0;

    // The pen and brush that the first selection of each kind displaced, or null when no tool of
    // that kind has been selected yet.
    virtual Tool initialTool(ToolKind kind) const = 0;
    // The tool of that kind selected now.
    virtual Tool currentTool(ToolKind kind) const = 0;

    virtual void rectangle(int left, int top, int right, int bottom) = 0;
    virtual void ellipse(int left, int top, int right, int bottom) = 0;
    virtual void moveToEx(int x, int y) = 0;
    virtual void lineTo(int x, int y) = 0;
    // Fills from (x, y) every pixel joined to it through pixels other than border.
    virtual void extFloodFill(int x, int y, Colour border) = 0;
    // Draws code-page-932 text with its top-left corner at (x, y), black on an opaque white box.
    virtual void textOutA(int x, int y, std::string_view cp932) = 0;
};

}  // namespace tsubahaki::draw
