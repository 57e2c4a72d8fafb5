// What the run camera costs: its per-frame update during a run at the top
// speed on the laid track, beside the whole frame it is part of, each over
// ten minutes of play with the median and the worst frame.
#include "FrameTimes.h"
#include "app/Bot.h"
#include "app/Options.h"
#include "app/PlayScene.h"
#include "character/Character.h"
#include "character/GameCamera.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "run/Game.h"
#include "run/Running.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

constexpr double kStep = 1.0 / 60.0;
constexpr int kTenMinutes = 36000;  // frames at 60 a second

engine::EngineOptions Options() {
  engine::EngineOptions o;
  o.resourceDir = RUNNER_RESOURCE_DIR;
  o.seed = 7;
  return o;
}

// A run at the top of the speed curve, a few seconds in, so the track ahead
// is laid and recycling behind has begun.
Game* StartTopSpeedRun(engine::Engine& e) {
  engine::Log::SetPrinting(false);
  app::BuildPlayScene(e, app::Options{});
  // The bot plays, so the run goes on as a player's would.
  e.scene().FindObjectOfType<RunnerBot>()->playing = true;
  e.Frame(kStep);
  Game* game = Game::Instance();
  game->currentSpeedInfo.min = game->currentSpeedInfo.max = game->speed.max;
  game->StartNewRun(false);
  while (game->characterState != game->running) e.Frame(kStep);
  for (int i = 0; i < 600; ++i) e.Frame(kStep);
  return game;
}

// One camera update per frame, timed on its own; the frame around it runs untimed.
void BM_CameraLateUpdateAtTopSpeed(benchmark::State& state) {
  engine::Engine e(Options());
  StartTopSpeedRun(e);
  GameCamera* camera = GameCamera::Instance();
  std::vector<double> us;
  us.reserve(kTenMinutes);
  for (auto _ : state) {
    e.Frame(kStep);
    auto t0 = std::chrono::steady_clock::now();
    camera->OnLateUpdate(false);
    auto t1 = std::chrono::steady_clock::now();
    double spent = Micros(t1 - t0);
    us.push_back(spent);
    state.SetIterationTime(spent * 1e-6);
  }
  benchmark::DoNotOptimize(camera->transform()->position());
  Report(state, us);
}
BENCHMARK(BM_CameraLateUpdateAtTopSpeed)->Iterations(kTenMinutes)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The whole frame the camera's update is a part of.
void BM_RunFrameAtTopSpeed(benchmark::State& state) {
  engine::Engine e(Options());
  StartTopSpeedRun(e);
  std::vector<double> us;
  us.reserve(kTenMinutes);
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    e.Frame(kStep);
    auto t1 = std::chrono::steady_clock::now();
    double spent = Micros(t1 - t0);
    us.push_back(spent);
    state.SetIterationTime(spent * 1e-6);
  }
  Report(state, us);
}
BENCHMARK(BM_RunFrameAtTopSpeed)->Iterations(kTenMinutes)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
