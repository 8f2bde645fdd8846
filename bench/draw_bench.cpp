// The cost of drawing: one tick's figures on the raster (field, road, four cars with their flood
// fills, the worker, the road covers, a spit and the manager).

#include <benchmark/benchmark.h>

#include <cstddef>
#include <vector>

#include "bench_platform.h"
#include "game/figures.h"

namespace {

using namespace tsubahaki;

void drawTick(draw::RasterSurface& raster, const game::Palette& palette) {
    game::drawField(raster, palette);
    game::drawRoad(raster, palette);
    for (int i = 0; i < 4; ++i) game::drawCar(raster, palette, 125 + 110 * i, palette.carBrush(i));
    game::drawPlayer(raster, palette, 200, 350);
    game::drawRoadCovers(raster, palette);
    game::drawSpit(raster, palette, 400, 350);
    game::drawManager(raster, palette, 750, 350);
    benchmark::DoNotOptimize(raster.bitmap().pixels().data());
}

// Ticks one after another: the raster stays in the caches.
void BM_DrawOneTick(benchmark::State& state) {
    bench::BenchGame game;
    game.palette.repaintCar(1);
    for (auto _ : state) drawTick(game.raster, game.palette);
}
BENCHMARK(BM_DrawOneTick)->Unit(benchmark::kMicrosecond);

// Each tick after the caches have lost the raster, as in a real shift, where other programs run
// during the 10 ms pause: the drawing then waits on memory. Writing over twice the largest cache
// this machine is likely to have, untimed, stands in for the pause.
void BM_DrawOneTickFromMemory(benchmark::State& state) {
    static constexpr std::size_t EVICTING_BYTES = 64u << 20;
    std::vector<unsigned char> elsewhere(EVICTING_BYTES);
    bench::BenchGame game;
    game.palette.repaintCar(1);
    unsigned char stamp = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ++stamp;
        for (std::size_t i = 0; i < elsewhere.size(); i += 64) elsewhere[i] = stamp;
        benchmark::DoNotOptimize(elsewhere.data());
        state.ResumeTiming();
        drawTick(game.raster, game.palette);
    }
}
BENCHMARK(BM_DrawOneTickFromMemory)->Unit(benchmark::kMicrosecond);

}  // namespace
