// What a frame of the game costs while the runner runs at the top speed on
// the fully laid track: the bot plays (so the run goes on as a player's
// would, with lane changes, jumps, rolls and turns, coins, power-ups, flights
// and moving trains), but its own thinking is kept out of the timed frame. Ten minutes of play, with the median, the
// 99th percentile and the worst frame; and, beside it, what the bot's
// thinking costs a frame.
#include "FrameTimes.h"
#include "app/Bot.h"
#include "app/Options.h"
#include "app/PlayScene.h"
#include "character/Character.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "pickups/Coin.h"
#include "run/GameStats.h"
#include "run/Game.h"
#include "run/Running.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

constexpr double kStep = 1.0 / 60.0;
constexpr int kTenMinutes = 36000;

engine::EngineOptions Options() {
  engine::EngineOptions o;
  o.resourceDir = RUNNER_RESOURCE_DIR;
  o.seed = 11;
  return o;
}

struct TopSpeedRun {
  engine::Engine e{Options()};
  Game* game = nullptr;
  RunnerBot* bot = nullptr;
  std::vector<double> botUs;

  TopSpeedRun() {
    engine::Log::SetPrinting(false);
    app::BuildPlayScene(e, app::Options{});
    bot = e.scene().FindObjectOfType<RunnerBot>();
    bot->playing = false;  // stepped by hand, outside the timed frame
    Frame();
    game = Game::Instance();
    // The top of the speed curve from the first step.
    game->currentSpeedInfo.min = game->currentSpeedInfo.max = game->speed.max;
    // Past the opening, with the track laid ahead and recycling behind.
    while (Character::Instance()->z < 4000.0f) Frame();
    botUs.clear();
  }
  // One frame with the bot's part done first, as it is in the game.
  double Frame() {
    auto t0 = std::chrono::steady_clock::now();
    bot->Step(e.time().frameCount() + 1);
    auto t1 = std::chrono::steady_clock::now();
    e.Frame(kStep);
    auto t2 = std::chrono::steady_clock::now();
    botUs.push_back(Micros(t1 - t0));
    return Micros(t2 - t1);
  }
};

// The game's own frame: runner, track, camera, run state, attachments.
void BM_RunnerFrameAtTopSpeed(benchmark::State& state) {
  TopSpeedRun run;
  std::vector<double> us;
  us.reserve(kTenMinutes);
  for (auto _ : state) {
    double spent = run.Frame();
    us.push_back(spent);
    state.SetIterationTime(spent * 1e-6);
  }
  state.counters["runs"] = static_cast<double>(run.bot->runsStarted);
  // Coins, air coins and sliding rows all come from one pool made at start-up.
  const engine::Pool* coins = run.e.pools().GetPool("Coin");
  state.counters["coin_pool_high_water"] = static_cast<double>(coins->highWater());
  state.counters["coin_pool_grew_by"] = static_cast<double>(coins->totalCount() - kCoinPoolSize);
  state.counters["coins"] = static_cast<double>(GameStats::Instance().coins());
  Report(state, us);
}
BENCHMARK(BM_RunnerFrameAtTopSpeed)->Iterations(kTenMinutes)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The bot's look ahead and planning, per frame of the same play.
void BM_BotThinkingAtTopSpeed(benchmark::State& state) {
  TopSpeedRun run;
  for (auto _ : state) {
    run.Frame();
    state.SetIterationTime(run.botUs.back() * 1e-6);
  }
  Report(state, run.botUs);
}
BENCHMARK(BM_BotThinkingAtTopSpeed)->Iterations(kTenMinutes)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
