#pragma once

#include <windows.h>

#include <map>

#include "draw/tool_keeping_surface.h"
#include "timing/wait_listener.h"

namespace tsubahaki::windows {

// The surface as the graphics device interface itself: every pen, brush, selection and drawing
// is the real CreatePen, CreateSolidBrush, SelectObject, DeleteObject, Rectangle, Ellipse,
// MoveToEx, LineTo, ExtFloodFill and TextOutA, into a memory device context of the raster's
// size (white at first, as the raster). The tools are kept as the raster keeps them too, so an
// ownership fault is caught alike.
class GdiSurface final : public draw::ToolKeepingSurface {
public:
    GdiSurface(int width, int height);
    ~GdiSurface() override;
    GdiSurface(const GdiSurface&) = delete;
    GdiSurface& operator=(const GdiSurface&) = delete;

    bool isReady() const { return memory_ != nullptr && bitmap_ != nullptr; }
    HDC context() const { return memory_; }
    int width() const { return width_; }
    int height() const { return height_; }

    draw::Tool createPen(draw::Colour colour) override;
    draw::Tool createSolidBrush(draw::Colour colour) override;
    draw::Tool selectObject(draw::Tool tool) override;
    void deleteObject(draw::Tool tool) override;
    void rectangle(int left, int top, int right, int bottom) override;
    void ellipse(int left, int top, int right, int bottom) override;
    void moveToEx(int x, int y) override;
    void lineTo(int x, int y) override;
    void extFloodFill(int x, int y, draw::Colour border) override;
    void textOutA(int x, int y, std::string_view cp932) override;

private:
    draw::Tool keep(draw::Tool tool, HGDIOBJ object);

    int width_;
    int height_;
    HDC memory_;
    HBITMAP bitmap_;
    HGDIOBJ firstBitmap_ = nullptr;
    std::map<std::uint32_t, HGDIOBJ> objects_;  // our tool's id to its GDI object
};

// Shows the memory picture on the console's own window (GetConsoleWindow) whenever the game is
// about to wait, so every picture shown is a whole tick. Never the whole screen: without a
// console window (a pseudo-console, a terminal) the picture is drawn and not shown.
class GdiPresenter final : public timing::WaitListener {
public:
    explicit GdiPresenter(GdiSurface& surface) : surface_(surface) {}
    void aboutToWait(timing::Wait) override { show(); }
    void show();

private:
    GdiSurface& surface_;
};

}  // namespace tsubahaki::windows
