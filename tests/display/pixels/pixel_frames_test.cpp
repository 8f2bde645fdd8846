// Frames sent as the rectangles that changed, shown on emulated kitty and sixel screens, as kitty
// and xterm keep images and as Konsole does: after any run of frames the screen shows what one
// whole frame of the same raster shows.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "display/fake_terminal.h"
#include "display/pixel_screen.h"
#include "display/pixels/kitty_encoder.h"
#include "display/pixels/pixel_display.h"
#include "display/pixels/sixel_encoder.h"
#include "display/shift_scene.h"
#include "draw/picture_region.h"
#include "game/figures.h"

namespace tsubahaki::display {
namespace {

using testing::ImageWays;
using testing::KONSOLE_WAYS;
using testing::PixelScreen;
using testing::ShiftScene;

using EncoderMaker = std::function<std::unique_ptr<PixelEncoder>()>;

// A display on an emulated screen of the window's size, its bytes fed to the screen as they go.
struct ScreenDisplay {
    ScreenDisplay(const draw::RasterSurface& raster, const EncoderMaker& encoder, CellGeometry window,
                  ImageWays ways = {})
        : screen(window.columns, window.rows, window.cellWidth, window.cellHeight, ways),
          display(raster, changes, output, encoder(), [window] { return window; }) {}

    // The frame's bytes, fed to the screen.
    std::string present() {
        const std::size_t before = output.received.size();
        display.present(timing::Wait::Pause, {});
        const std::string frame = output.received.substr(before);
        screen.feed(frame);
        return frame;
    }

    FakeTerminal output;
    RecordedChanges changes;
    PixelScreen screen;
    PixelDisplay display;
};

// What a whole first frame of the raster shows on a screen of the window's size.
draw::Bitmap wholeFrameOf(const draw::RasterSurface& raster, const EncoderMaker& encoder, CellGeometry window,
                          ImageWays ways = {}) {
    ScreenDisplay fresh(raster, encoder, window, ways);
    fresh.present();
    return fresh.screen.shown();
}

// The first pixel where two screens differ, as text; empty when they are the same.
std::string firstDifference(const draw::Bitmap& shown, const draw::Bitmap& expected) {
    for (int y = 0; y < expected.height(); ++y) {
        for (int x = 0; x < expected.width(); ++x) {
            if (shown.pixel(x, y) != expected.pixel(x, y)) {
                return "at " + std::to_string(x) + "," + std::to_string(y) + ": " +
                       std::to_string(shown.pixel(x, y).colorref()) + " instead of " +
                       std::to_string(expected.pixel(x, y).colorref());
            }
        }
    }
    return {};
}

struct Case {
    const char* name;
    EncoderMaker encoder;
    CellGeometry window;
    ImageWays ways{};
};

std::vector<Case> cases() {
    const EncoderMaker kitty = [] { return std::make_unique<KittyEncoder>(); };
    const EncoderMaker sixel = [] { return std::make_unique<SixelEncoder>(); };
    const CellGeometry oneToOne{100, 40, 10, 20}, twice{170, 62, 10, 20}, smaller{80, 24, 10, 20};
    const CellGeometry oddCells{100, 40, 9, 17};  // cells that do not divide the picture
    // Konsole's default font: cells of 8 x 17, which a band of six rows does not divide either.
    const CellGeometry konsole{110, 40, 8, 17}, konsoleTwice{212, 72, 8, 17}, konsoleSmaller{80, 24, 8, 17};
    return {{"kitty 1:1", kitty, oneToOne},
            {"sixel 1:1", sixel, oneToOne},
            {"kitty 2:1", kitty, twice},
            {"sixel 2:1", sixel, twice},
            {"kitty scaled down", kitty, smaller},
            {"sixel scaled down", sixel, smaller},
            {"kitty in odd cells", kitty, oddCells},
            {"sixel in odd cells", sixel, oddCells},
            {"kitty in Konsole 1:1", kitty, konsole, KONSOLE_WAYS},
            {"sixel in Konsole 1:1", sixel, konsole, KONSOLE_WAYS},
            {"kitty in Konsole 2:1", kitty, konsoleTwice, KONSOLE_WAYS},
            {"sixel in Konsole 2:1", sixel, konsoleTwice, KONSOLE_WAYS},
            {"kitty in Konsole scaled down", kitty, konsoleSmaller, KONSOLE_WAYS},
            {"sixel in Konsole scaled down", sixel, konsoleSmaller, KONSOLE_WAYS}};
}

// The worker near the top-left corner walks right while the manager near the bottom-right corner
// walks up: two small changes far apart, every frame.
struct TwoFigures {
    TwoFigures() {
        palette.createPalette();
        draw(0);
    }
    ~TwoFigures() { palette.releasePalette(); }
    TwoFigures(const TwoFigures&) = delete;
    TwoFigures& operator=(const TwoFigures&) = delete;

    void draw(int frame) {
        game::drawField(raster, palette);
        game::drawPlayer(raster, palette, WORKER_X + 7 * frame, WORKER_Y);
        game::drawManager(raster, palette, MANAGER_X, MANAGER_Y - 5 * frame);
    }
    // The box around both figures where they were and are now: what one box would have to send.
    static draw::Box around(int frame) {
        return {WORKER_X - 30 + 7 * (frame - 1), WORKER_Y - 30, MANAGER_X + 30, MANAGER_Y + 30 - 5 * (frame - 1)};
    }

    static constexpr int WORKER_X = 140, WORKER_Y = 120, MANAGER_X = 780, MANAGER_Y = 560;
    draw::RasterSurface raster;
    game::Palette palette{raster};
};

TEST(PixelFramesTest, TwoFiguresFarApartShowAsAWholeFrameWouldAndCostTheirOwnPixels) {
    for (const Case& c : cases()) {
        TwoFigures scene;
        ScreenDisplay display(scene.raster, c.encoder, c.window, c.ways);
        display.present();
        for (int frame = 1; frame <= 6; ++frame) {
            scene.draw(frame);
            const int images = display.screen.imagesReceived();
            const std::int64_t pixels = display.screen.pixelsReceived();
            display.present();
            const draw::Bitmap whole = wholeFrameOf(scene.raster, c.encoder, c.window, c.ways);
            ASSERT_EQ(firstDifference(display.screen.shown(), whole), "")
                << c.name << ", frame " << frame;
            if (c.window.columns != 100 || c.window.cellWidth != 10) continue;
            // At 1:1 the figures go as two images of about their own size, not one box around both.
            EXPECT_EQ(display.screen.imagesReceived() - images, 2) << c.name << ", frame " << frame;
            const draw::Box around = TwoFigures::around(frame);
            EXPECT_LT(display.screen.pixelsReceived() - pixels, around.width() * around.height() / 10)
                << c.name << ", frame " << frame;
        }
    }
}

TEST(PixelFramesTest, AShiftOfFramesShowsAsAWholeFrameWould) {
    for (const Case& c : cases()) {
        ShiftScene scene;
        scene.draw(0);
        ScreenDisplay display(scene.raster, c.encoder, c.window, c.ways);
        display.present();
        for (int tick = 1; tick <= 30; ++tick) {
            scene.draw(tick);
            display.present();
            if (tick % 10 != 0) continue;
            const draw::Bitmap whole = wholeFrameOf(scene.raster, c.encoder, c.window, c.ways);
            ASSERT_EQ(firstDifference(display.screen.shown(), whole), "")
                << c.name << ", tick " << tick;
        }
    }
}

// Rows [top, bottom) of the picture's first 16 columns in a colour of their own.
void markRows(draw::RasterSurface& raster, int top, int bottom, draw::Colour colour) {
    const draw::Box& region = draw::PICTURE_REGION;
    const draw::Tool pen = raster.createPen(colour), brush = raster.createSolidBrush(colour);
    const draw::Tool oldPen = raster.selectObject(pen), oldBrush = raster.selectObject(brush);
    raster.rectangle(region.left, region.top + top, region.left + 16, region.top + bottom);
    raster.selectObject(oldPen);
    raster.selectObject(oldBrush);
    raster.deleteObject(pen);
    raster.deleteObject(brush);
}

// In Konsole's cells of 8 x 17 a sixel image of whole bands ends inside its last cell row, and
// Konsole drops an older image once newer ones cover its cells: the older one's pixels in that
// last row, below the newer image's bands, showed what lay under it again. Three small changes
// in the first two columns, one frame each: a mark in cell row 2 (its image reaches into row 3),
// a change in row 1 (its image ends inside row 2, just above the mark's pixels), one in row 3.
// The last two cover the mark's cells between them, so the mark's own image is dropped.
TEST(PixelFramesTest, AnImageKonsoleDropsUnderNewerOnesLeavesNoStalePixels) {
    const EncoderMaker sixel = [] { return std::make_unique<SixelEncoder>(); };
    const CellGeometry konsole{110, 40, 8, 17};
    struct Step {
        int top, bottom;
        draw::Colour colour;
    };
    const Step steps[] = {{36, 46, draw::rgb(200, 0, 0)}, {20, 24, draw::rgb(0, 0, 200)}, {55, 60, draw::rgb(0, 150, 0)}};
    for (const ImageWays ways : {KONSOLE_WAYS, ImageWays{}}) {
        draw::RasterSurface raster;
        markRows(raster, 300, 310, draw::rgb(90, 90, 90));  // something drawn: the first frame is whole
        ScreenDisplay display(raster, sixel, konsole, ways);
        display.present();
        for (const Step& step : steps) {
            markRows(raster, step.top, step.bottom, step.colour);
            display.present();
            const draw::Bitmap whole = wholeFrameOf(raster, sixel, konsole, ways);
            ASSERT_EQ(firstDifference(display.screen.shown(), whole), "")
                << (ways.keepsSixelImagesByCells ? "Konsole" : "xterm") << ", rows " << step.top << "-" << step.bottom;
        }
    }
}

}  // namespace
}  // namespace tsubahaki::display
