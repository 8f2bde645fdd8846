#include "windows/gdi_surface.h"

#include <cstring>
#include <string>

namespace tsubahaki::windows {
namespace {

COLORREF colorrefOf(draw::Colour colour) { return static_cast<COLORREF>(colour.colorref()); }

HBITMAP whiteBitmap(HDC memory, int width, int height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down, as the raster's rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* pixels = nullptr;
    const HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
    if (bitmap != nullptr) std::memset(pixels, 0xFF, static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    return bitmap;
}

}  // namespace

GdiSurface::GdiSurface(int width, int height)
    : width_(width), height_(height), memory_(CreateCompatibleDC(nullptr)), bitmap_(whiteBitmap(memory_, width, height)) {
    if (!isReady()) return;
    firstBitmap_ = SelectObject(memory_, bitmap_);
    SetBkMode(memory_, OPAQUE);
    SetBkColor(memory_, RGB(255, 255, 255));
    SetTextColor(memory_, RGB(0, 0, 0));
}

// The game gives back every tool it made; what is left selected goes with the context.
GdiSurface::~GdiSurface() {
    if (memory_ == nullptr) return;
    if (firstBitmap_ != nullptr) SelectObject(memory_, firstBitmap_);
    DeleteDC(memory_);
    if (bitmap_ != nullptr) DeleteObject(bitmap_);
    for (const auto& [id, object] : objects_) DeleteObject(object);
}

draw::Tool GdiSurface::keep(draw::Tool tool, HGDIOBJ object) {
    objects_[tool.id] = object;
    return tool;
}

draw::Tool GdiSurface::createPen(draw::Colour colour) {
    return keep(ToolKeepingSurface::createPen(colour), CreatePen(PS_SOLID, 1, colorrefOf(colour)));
}

draw::Tool GdiSurface::createSolidBrush(draw::Colour colour) {
    return keep(ToolKeepingSurface::createSolidBrush(colour), CreateSolidBrush(colorrefOf(colour)));
}

// The context's own first pen and brush are never ours: they stand for the initial tools the
// registry hands back, and selecting those selects the context's stock ones again.
draw::Tool GdiSurface::selectObject(draw::Tool tool) {
    const draw::Tool displaced = ToolKeepingSurface::selectObject(tool);
    const auto found = objects_.find(tool.id);
    const HGDIOBJ object = found != objects_.end() ? found->second : nullptr;
    if (object != nullptr && memory_ != nullptr) SelectObject(memory_, object);
    if (object == nullptr && memory_ != nullptr && tool) {
        const bool pen = tool == initialTool(draw::ToolKind::Pen);
        SelectObject(memory_, GetStockObject(pen ? BLACK_PEN : WHITE_BRUSH));
    }
    return displaced;
}

void GdiSurface::deleteObject(draw::Tool tool) {
    ToolKeepingSurface::deleteObject(tool);
    const auto found = objects_.find(tool.id);
    if (found == objects_.end()) return;
    DeleteObject(found->second);
    objects_.erase(found);
}

void GdiSurface::rectangle(int left, int top, int right, int bottom) { Rectangle(memory_, left, top, right, bottom); }

void GdiSurface::ellipse(int left, int top, int right, int bottom) { Ellipse(memory_, left, top, right, bottom); }

void GdiSurface::moveToEx(int x, int y) { MoveToEx(memory_, x, y, nullptr); }

void GdiSurface::lineTo(int x, int y) { LineTo(memory_, x, y); }

void GdiSurface::extFloodFill(int x, int y, draw::Colour border) {
    ExtFloodFill(memory_, x, y, colorrefOf(border), FLOODFILLBORDER);
}

void GdiSurface::textOutA(int x, int y, std::string_view cp932) {
    const std::string text(cp932);
    TextOutA(memory_, x, y, text.c_str(), static_cast<int>(text.size()));
}

void GdiPresenter::show() {
    const HWND window = GetConsoleWindow();
    if (window == nullptr || !surface_.isReady()) return;
    const HDC screen = GetDC(window);
    if (screen == nullptr) return;
    BitBlt(screen, 0, 0, surface_.width(), surface_.height(), surface_.context(), 0, 0, SRCCOPY);
    ReleaseDC(window, screen);
}

}  // namespace tsubahaki::windows
