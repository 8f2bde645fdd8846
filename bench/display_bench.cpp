// The terminal displays' cost and output. Cells: the frames of a shift in which the worker walks
// and spits, in truecolor at 175 x 63 cells (a large terminal) and 80 x 24 (the smallest common
// one): the whole picture rendered and diffed every frame, the same through the change map (in
// half blocks, quadrants and sextants), the cell display itself at a pause in terminals of those
// sizes, an unchanged frame and a full first frame. Images: kitty and sixel frames of a shift at
// 1:1 (each frame's CPU time: median and 99th percentile). And a whole shift filmed into an
// animated PNG, as --animation does: its time and its size.

#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bench_platform.h"
#include "display/cells/cell_display.h"
#include "display/cells/cell_fit.h"
#include "display/cells/cell_pattern.h"
#include "display/cells/frame_encoder.h"
#include "display/cells/picture_frame.h"
#include "display/core/change_map.h"
#include "display/core/region_rgb.h"
#include "display/files/apng_encoder.h"
#include "display/pixels/kitty_encoder.h"
#include "display/pixels/pixel_picture.h"
#include "display/pixels/sixel_encoder.h"
#include "game/shift_loop.h"
#include "terminal/terminal_changes.h"
#include "terminal/terminal_output.h"

namespace {

using namespace tsubahaki;

constexpr display::PictureSize LARGE{175, 63};
constexpr display::PictureSize SMALL{64, 23};  // the picture in an 80 x 24 terminal

display::PictureSize sizeOf(const benchmark::State& state) {
    return {static_cast<int>(state.range(0)), static_cast<int>(state.range(1))};
}

display::FrameEncoder truecolorEncoder(display::CellPattern pattern = display::CellPattern::Half) {
    return {display::ColourMode::TrueColour, text::TerminalEncoding::Utf8, text::AmbiguousWidth::Narrow, pattern};
}

// The cell pattern an argument names: 0 half blocks, 1 quadrants, 2 sextants.
display::CellPattern patternOf(std::int64_t argument) { return static_cast<display::CellPattern>(argument); }

void reportBytes(benchmark::State& state, std::size_t bytes, std::int64_t frames) {
    state.counters["bytes_per_frame"] = static_cast<double>(bytes) / static_cast<double>(frames);
}

// Each frame's own CPU time (this thread's), so that the slow frames show beside the average:
// reported as the median and the 99th percentile in microseconds.
class FrameTimes {
public:
    void start() { started_ = bench::threadCpuMicroseconds(); }
    void stop() { samples_.push_back(bench::threadCpuMicroseconds() - started_); }
    void report(benchmark::State& state) {
        if (samples_.empty()) return;
        std::sort(samples_.begin(), samples_.end());
        const auto at = [&](double share) { return samples_[static_cast<std::size_t>(share * static_cast<double>(samples_.size() - 1))]; };
        state.counters["cpu_median_us"] = at(0.5);
        state.counters["cpu_p99_us"] = at(0.99);
    }

private:
    double started_ = 0;
    std::vector<double> samples_;
};

// Every frame rendered whole and diffed against the last.
void BM_PresentShiftFrameWhole(benchmark::State& state) {
    const display::PictureSize size = sizeOf(state);
    bench::BenchGame game;
    display::FrameEncoder encoder = truecolorEncoder();
    display::CellFrame shown = display::renderPicture(game.raster, size);
    std::size_t bytes = 0;
    std::int64_t frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        game.playWithKeys();
        state.ResumeTiming();
        display::CellFrame next = display::renderPicture(game.raster, size);
        bytes += encoder.encode(&shown, next).size();
        shown = std::move(next);
        ++frames;
    }
    reportBytes(state, bytes, frames);
}
BENCHMARK(BM_PresentShiftFrameWhole)->Args({LARGE.columns, LARGE.rows})->Args({SMALL.columns, SMALL.rows})->Unit(benchmark::kMicrosecond);

// As the cell display presents: the change map, only the changed cells rendered again, the
// colours kept in force from frame to frame. The third argument is the cell pattern (patternOf).
void BM_PresentShiftFrame(benchmark::State& state) {
    const display::PictureSize size = sizeOf(state);
    const display::CellPattern pattern = patternOf(state.range(2));
    bench::BenchGame game;
    display::FrameEncoder encoder = truecolorEncoder(pattern);
    display::ChangeTracker tracker(display::PICTURE_REGION);
    display::PictureRenderer renderer{display::CellFitter(pattern)};
    display::TerminalColours colours;
    display::CellFrame shown = renderer.render(game.raster, size, tracker.update(game.raster));
    std::size_t bytes = 0;
    std::int64_t frames = 0;
    FrameTimes times;
    for (auto _ : state) {
        state.PauseTiming();
        game.playWithKeys();
        state.ResumeTiming();
        times.start();
        const display::CellFrame& next = renderer.render(game.raster, size, tracker.update(game.raster));
        bytes += encoder.encode(&shown, next, colours).size();
        shown = next;
        times.stop();
        ++frames;
    }
    reportBytes(state, bytes, frames);
    times.report(state);
}
BENCHMARK(BM_PresentShiftFrame)
    ->ArgsProduct({{LARGE.columns}, {LARGE.rows}, {0, 1, 2}})
    ->ArgsProduct({{SMALL.columns}, {SMALL.rows}, {0, 1, 2}})
    ->Unit(benchmark::kMicrosecond);

// The largest tick-to-tick output over a whole shift.
void BM_WorstShiftFrameBytes(benchmark::State& state) {
    const display::PictureSize size = sizeOf(state);
    for (auto _ : state) {
        bench::BenchGame game;
        display::FrameEncoder encoder = truecolorEncoder();
        display::TerminalColours colours;
        game.playWithKeys();
        display::CellFrame shown = display::renderPicture(game.raster, size);
        std::size_t worst = 0;
        while (game.state.tick < game::SHIFT_TICKS) {
            game.playWithKeys();
            display::CellFrame next = display::renderPicture(game.raster, size);
            worst = std::max(worst, encoder.encode(&shown, next, colours).size());
            shown = std::move(next);
        }
        state.counters["worst_bytes"] = static_cast<double>(worst);
    }
}
BENCHMARK(BM_WorstShiftFrameBytes)->Args({LARGE.columns, LARGE.rows})->Args({SMALL.columns, SMALL.rows})->Unit(benchmark::kMillisecond)->Iterations(1);

// The bytes of every frame of a whole shift as the cell display sends them (change map, colours
// kept in force): their average and the largest, the same on every run. The third argument is 1
// for a terminal that draws ambiguous characters two cells wide, the fourth the cell pattern.
void BM_ShiftFrameBytes(benchmark::State& state) {
    const display::PictureSize size = sizeOf(state);
    const auto ambiguous = state.range(2) != 0 ? text::AmbiguousWidth::Wide : text::AmbiguousWidth::Narrow;
    const display::CellPattern pattern = patternOf(state.range(3));
    for (auto _ : state) {
        bench::BenchGame game;
        display::FrameEncoder encoder(display::ColourMode::TrueColour, text::TerminalEncoding::Utf8, ambiguous, pattern);
        display::ChangeTracker tracker(display::PICTURE_REGION);
        display::PictureRenderer renderer{display::CellFitter(pattern, ambiguous)};
        display::TerminalColours colours;
        game.playWithKeys();
        display::CellFrame shown = renderer.render(game.raster, size, tracker.update(game.raster));
        encoder.encode(nullptr, shown, colours);
        std::size_t total = 0, worst = 0;
        std::int64_t frames = 0;
        while (game.state.tick < game::SHIFT_TICKS) {
            game.playWithKeys();
            const display::CellFrame& next = renderer.render(game.raster, size, tracker.update(game.raster));
            const std::size_t bytes = encoder.encode(&shown, next, colours).size();
            shown = next;
            total += bytes;
            worst = std::max(worst, bytes);
            ++frames;
        }
        reportBytes(state, total, frames);
        state.counters["worst_bytes"] = static_cast<double>(worst);
    }
}
BENCHMARK(BM_ShiftFrameBytes)
    ->ArgsProduct({{LARGE.columns}, {LARGE.rows}, {0, 1}, {0, 1, 2}})
    ->ArgsProduct({{SMALL.columns}, {SMALL.rows}, {0, 1}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// A frame in which nothing moved: the change map finds no block, the encoder no row.
void BM_UnchangedFrame(benchmark::State& state) {
    const display::PictureSize size = sizeOf(state);
    bench::BenchGame game;
    game.playWithKeys();
    display::FrameEncoder encoder = truecolorEncoder();
    display::ChangeTracker tracker(display::PICTURE_REGION);
    display::PictureRenderer renderer;
    display::TerminalColours colours;
    const display::CellFrame frame = renderer.render(game.raster, size, tracker.update(game.raster));
    std::size_t bytes = 0;
    for (auto _ : state) {
        const display::CellFrame& next = renderer.render(game.raster, size, tracker.update(game.raster));
        bytes = encoder.encode(&frame, next, colours).size();
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_UnchangedFrame)->Args({LARGE.columns, LARGE.rows})->Unit(benchmark::kMicrosecond);

void BM_FullFirstFrame(benchmark::State& state) {
    const display::PictureSize size = sizeOf(state);
    bench::BenchGame game;
    game.playWithKeys();
    display::FrameEncoder encoder = truecolorEncoder();
    std::size_t bytes = 0;
    for (auto _ : state) {
        const display::CellFrame frame = display::renderPicture(game.raster, size);
        bytes = encoder.encode(nullptr, frame).size();
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_FullFirstFrame)->Args({LARGE.columns, LARGE.rows})->Unit(benchmark::kMicrosecond);

// A terminal that takes every byte at once and counts them, and keeps no record of modes.
class CountingTerminal final : public terminal::TerminalOutput, public terminal::TerminalChanges {
public:
    terminal::Taken writeSome(std::string_view bytes) override {
        received += bytes.size();
        return {bytes.size(), false};
    }
    bool waitForRoom(std::optional<timing::MonotonicInstant>) override { return true; }
    void sendWithUndo(std::string_view, std::string_view) override {}
    void sendState(std::string_view) override {}

    std::size_t received = 0;
};

// The game shown by a cell display in a terminal of the given columns and rows that takes every
// byte at once, its first frame out.
struct DisplayedGame {
    DisplayedGame(int columns, int rows, display::CellPattern pattern)
        : window{columns, rows},
          cells(game.raster, terminal, terminal, display::ColourMode::TrueColour, text::TerminalEncoding::Utf8,
                text::AmbiguousWidth::Narrow, pattern, [this] { return window; }) {
        game.playWithKeys();
        cells.present(timing::Wait::Pause, {});
        firstBytes = terminal.received;
    }
    void reportBytes(benchmark::State& state, std::int64_t frames) const {
        ::reportBytes(state, terminal.received - firstBytes, frames);
    }

    bench::BenchGame game;
    CountingTerminal terminal;
    terminal::CellGeometry window;
    display::CellDisplay cells;
    std::size_t firstBytes = 0;
};

// The cell display as the game meets it at each pause: the change map through the raster's
// ledger, the renderer, the encoder, the frame's output, the record of the frame shown. The
// arguments are the terminal's columns and rows, and the cell pattern.
void BM_CellDisplayShiftFrame(benchmark::State& state) {
    DisplayedGame shown(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), patternOf(state.range(2)));
    std::int64_t frames = 0;
    FrameTimes times;
    for (auto _ : state) {
        state.PauseTiming();
        shown.game.playWithKeys();
        state.ResumeTiming();
        times.start();
        shown.cells.present(timing::Wait::Pause, {});
        times.stop();
        ++frames;
    }
    shown.reportBytes(state, frames);
    times.report(state);
}
BENCHMARK(BM_CellDisplayShiftFrame)
    ->ArgsProduct({{175}, {63}, {0, 1, 2}})
    ->ArgsProduct({{80}, {24}, {0, 1, 2}})
    ->Unit(benchmark::kMicrosecond);

// A pause in which nothing was drawn since the frame shown, as the display meets it: it sends
// the empty bracket without looking at the raster.
void BM_CellDisplayUnchangedFrame(benchmark::State& state) {
    DisplayedGame shown(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), display::CellPattern::Half);
    std::int64_t frames = 0;
    for (auto _ : state) {
        shown.cells.present(timing::Wait::Pause, {});
        ++frames;
    }
    shown.reportBytes(state, frames);
}
BENCHMARK(BM_CellDisplayUnchangedFrame)->Args({175, 63})->Unit(benchmark::kMicrosecond);

// A frame drawn again the same: every drawing repeated as it was, so the ledger vouches for
// every tile and nothing is compared, rendered or sent but the bracket.
void BM_CellDisplayRepaintedFrame(benchmark::State& state) {
    DisplayedGame shown(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), display::CellPattern::Half);
    shown.game.raster.rectangle(0, 0, 10, 10);  // one drawing, repeated every frame
    shown.cells.present(timing::Wait::Pause, {});
    shown.firstBytes = shown.terminal.received;
    std::int64_t frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        shown.game.raster.rectangle(0, 0, 10, 10);
        state.ResumeTiming();
        shown.cells.present(timing::Wait::Pause, {});
        ++frames;
    }
    shown.reportBytes(state, frames);
}
BENCHMARK(BM_CellDisplayRepaintedFrame)->Args({175, 63})->Unit(benchmark::kMicrosecond);

// Images at 1:1 in cells of 10 x 20 pixels: the picture region and its layout.
const display::PixelLayout PIXEL_LAYOUT{840, 600, 84, 30, 10, 20};

// The same picture in cells of the benchmark's arguments (width, height; 8 x 17 is Konsole's).
display::PixelLayout pixelLayoutIn(const benchmark::State& state) {
    const int cellWidth = static_cast<int>(state.range(0)), cellHeight = static_cast<int>(state.range(1));
    return {840, 600, (840 + cellWidth - 1) / cellWidth, (600 + cellHeight - 1) / cellHeight, cellWidth, cellHeight};
}

// The pixel display's work for one frame: the changed rectangles, the picture brought up to date
// in them, their bytes.
struct PixelPipeline {
    explicit PixelPipeline(std::unique_ptr<display::PixelEncoder> e, display::PixelLayout l = PIXEL_LAYOUT)
        : encoder(std::move(e)), layout(l) {}

    std::string frame(const draw::RasterSurface& raster, bool whole) {
        if (whole) tracker.forget();
        const std::vector<draw::Box> changed = picture.update(raster.bitmap(), tracker.update(raster).rectangles());
        return encoder->draw(picture.image(), changed, layout, whole);
    }

    std::unique_ptr<display::PixelEncoder> encoder;
    display::PixelLayout layout;
    display::ChangeTracker tracker{display::PICTURE_REGION};
    display::ScaledPicture picture{display::PICTURE_REGION, PIXEL_LAYOUT.width, PIXEL_LAYOUT.height};
};

// The frames of a shift in which the worker walks and spits, as the cell benchmarks play it: the
// cars, the worker and the spit move in places far apart.
template <typename Encoder>
void BM_PixelShiftFrame(benchmark::State& state) {
    bench::BenchGame game;
    game.playWithKeys();
    PixelPipeline pipeline(std::make_unique<Encoder>(), pixelLayoutIn(state));
    pipeline.frame(game.raster, true);
    std::size_t bytes = 0;
    std::size_t worst = 0;
    std::int64_t frames = 0;
    FrameTimes times;
    for (auto _ : state) {
        state.PauseTiming();
        game.playWithKeys();
        state.ResumeTiming();
        times.start();
        const std::size_t size = pipeline.frame(game.raster, false).size();
        times.stop();
        bytes += size;
        worst = std::max(worst, size);
        ++frames;
    }
    state.counters["bytes_per_frame"] = static_cast<double>(bytes) / static_cast<double>(frames);
    state.counters["worst_bytes"] = static_cast<double>(worst);
    times.report(state);
}
// The same 3000 frames every run, so that the bytes a frame compare across runs and encoders.
BENCHMARK(BM_PixelShiftFrame<display::KittyEncoder>)->Args({10, 20})->Args({8, 17})->Iterations(3000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PixelShiftFrame<display::SixelEncoder>)->Args({10, 20})->Args({8, 17})->Iterations(3000)->Unit(benchmark::kMicrosecond);

template <typename Encoder>
void BM_PixelFirstFrame(benchmark::State& state) {
    bench::BenchGame game;
    game::playTick(game.platform, game.palette, game.state);
    PixelPipeline pipeline(std::make_unique<Encoder>());
    std::size_t bytes = 0;
    for (auto _ : state) bytes = pipeline.frame(game.raster, true).size();
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_PixelFirstFrame<display::KittyEncoder>)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PixelFirstFrame<display::SixelEncoder>)->Unit(benchmark::kMicrosecond);

// Every tick of a shift without keys filmed at 50 frames a second, the way the animation
// display takes each picture the game waits on; the file's size against the 2 MB aim.
void BM_AnimateShift(benchmark::State& state) {
    for (auto _ : state) {
        bench::BenchGame game;
        display::ApngEncoder encoder(display::PICTURE_REGION.width(), display::PICTURE_REGION.height(), 20);
        while (game.state.tick < game::SHIFT_TICKS) {
            game::playTick(game.platform, game.palette, game.state);
            encoder.show(display::regionRgb(game.raster.bitmap(), display::PICTURE_REGION), 10);
        }
        const std::size_t bytes = encoder.png().size();
        state.counters["frames"] = static_cast<double>(encoder.frameCount());
        state.counters["file_kB"] = static_cast<double>(bytes) / 1024.0;
    }
}
BENCHMARK(BM_AnimateShift)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
