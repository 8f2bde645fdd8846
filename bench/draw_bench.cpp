// The cost of drawing: one tick's figures on the raster (field, road, four cars with their flood
// fills, the worker, the road covers, a spit and the manager).

#include <benchmark/benchmark.h>

#include "bench_platform.h"
#include "game/figures.h"

namespace {

using namespace tsubahaki;

void BM_DrawOneTick(benchmark::State& state) {
    bench::BenchGame game;
    draw::RasterSurface& raster = game.raster;
    const game::Palette& palette = game.palette;
    game.palette.repaintCar(1);
    for (auto _ : state) {
        game::drawField(raster, palette);
        game::drawRoad(raster, palette);
        for (int i = 0; i < 4; ++i) game::drawCar(raster, palette, 125 + 110 * i, palette.carBrush(i));
        game::drawPlayer(raster, palette, 200, 350);
        game::drawRoadCovers(raster, palette);
        game::drawSpit(raster, palette, 400, 350);
        game::drawManager(raster, palette, 750, 350);
        benchmark::DoNotOptimize(raster.bitmap().pixels().data());
    }
}
BENCHMARK(BM_DrawOneTick)->Unit(benchmark::kMicrosecond);

}  // namespace
