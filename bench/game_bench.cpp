// A whole shift of 1500 ticks on the raster with a clock that takes no time: the game's own cost.

#include <benchmark/benchmark.h>

#include "bench_platform.h"
#include "game/shift_loop.h"

namespace {

using namespace tsubahaki;

void BM_WholeShift(benchmark::State& state) {
    for (auto _ : state) {
        bench::BenchGame game;
        game::runShift(game.platform, game.palette, game.state);
        benchmark::DoNotOptimize(game.state.tick);
    }
}
BENCHMARK(BM_WholeShift)->Unit(benchmark::kMillisecond);

}  // namespace
