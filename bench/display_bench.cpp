// The terminal display's cost and output: a shift's frames turned into cells and bytes at
// 175 x 63 cells in truecolor, the steady per-tick output, an unchanged frame and a full frame.
// And a whole shift filmed into an animated PNG, as --animation does: its time and its size.

#include <benchmark/benchmark.h>

#include "bench_platform.h"
#include "display/apng_encoder.h"
#include "display/frame_encoder.h"
#include "display/picture_frame.h"
#include "display/region_rgb.h"
#include "game/shift_loop.h"

namespace {

using namespace tsubahaki;

constexpr display::PictureSize SIZE{175, 63};

display::FrameEncoder truecolorEncoder() { return {display::ColourMode::TrueColour, console::TerminalEncoding::Utf8}; }

// Presenting one frame of a shift: render the raster into cells and encode what changed.
void BM_PresentShiftFrame(benchmark::State& state) {
    bench::BenchGame game;
    display::FrameEncoder encoder = truecolorEncoder();
    display::CellFrame shown = display::renderPicture(game.raster, SIZE);
    std::size_t bytes = 0;
    std::int64_t frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (game.state.tick >= game::SHIFT_TICKS) game.state = game::ShiftState{};
        game::playTick(game.platform, game.palette, game.state);
        state.ResumeTiming();
        display::CellFrame next = display::renderPicture(game.raster, SIZE);
        bytes += encoder.encode(&shown, next).size();
        shown = std::move(next);
        ++frames;
    }
    state.counters["bytes_per_frame"] = static_cast<double>(bytes) / static_cast<double>(frames);
}
BENCHMARK(BM_PresentShiftFrame)->Unit(benchmark::kMicrosecond);

// The largest tick-to-tick output over a whole shift.
void BM_WorstShiftFrameBytes(benchmark::State& state) {
    for (auto _ : state) {
        bench::BenchGame game;
        display::FrameEncoder encoder = truecolorEncoder();
        game::playTick(game.platform, game.palette, game.state);
        display::CellFrame shown = display::renderPicture(game.raster, SIZE);
        std::size_t worst = 0;
        while (game.state.tick < game::SHIFT_TICKS) {
            game::playTick(game.platform, game.palette, game.state);
            display::CellFrame next = display::renderPicture(game.raster, SIZE);
            worst = std::max(worst, encoder.encode(&shown, next).size());
            shown = std::move(next);
        }
        state.counters["worst_bytes"] = static_cast<double>(worst);
    }
}
BENCHMARK(BM_WorstShiftFrameBytes)->Unit(benchmark::kMillisecond)->Iterations(1);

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

void BM_UnchangedFrame(benchmark::State& state) {
    bench::BenchGame game;
    game::playTick(game.platform, game.palette, game.state);
    display::FrameEncoder encoder = truecolorEncoder();
    const display::CellFrame frame = display::renderPicture(game.raster, SIZE);
    std::size_t bytes = 0;
    for (auto _ : state) bytes = encoder.encode(&frame, frame).size();
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_UnchangedFrame)->Unit(benchmark::kMicrosecond);

void BM_FullFirstFrame(benchmark::State& state) {
    bench::BenchGame game;
    game::playTick(game.platform, game.palette, game.state);
    display::FrameEncoder encoder = truecolorEncoder();
    std::size_t bytes = 0;
    for (auto _ : state) {
        const display::CellFrame frame = display::renderPicture(game.raster, SIZE);
        bytes = encoder.encode(nullptr, frame).size();
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_FullFirstFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
