// Start-up cost of the track: reading every piece file and building every
// variant of the four environments, parked, as the game does once.
#include "engine/Engine.h"
#include "engine/Log.h"
#include "track/TrackSetup.h"

#include <benchmark/benchmark.h>

#include <memory>

static void BM_BuildAllPieceVariants(benchmark::State& state) {
  engine::Log::SetPrinting(false);
  int variants = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto engine = std::make_unique<engine::Engine>(engine::EngineOptions{RUNNER_RESOURCE_DIR, "", 1});
    state.ResumeTiming();
    TrackSetupResult r = BuildTrackScene(*engine, false);
    variants = r.variants;
    benchmark::DoNotOptimize(r.track);
    state.PauseTiming();
    engine.reset();
    state.ResumeTiming();
  }
  state.counters["variants"] = variants;
}
BENCHMARK(BM_BuildAllPieceVariants)->Unit(benchmark::kMillisecond)->Iterations(10);
