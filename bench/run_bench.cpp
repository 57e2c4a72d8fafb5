// Costs of the run's own per-frame work: a whole frame of the play scene while
// running (Game, the running state, the runner and the track, with the bot
// playing), and the score step with the power-up timers that run beside it
// every frame.
#include "app/Bot.h"
#include "app/Options.h"
#include "app/PlayScene.h"
#include "character/Character.h"
#include "engine/Engine.h"
#include "run/Game.h"
#include "run/GameStats.h"
#include "run/Running.h"
#include "ui/UIScreenController.h"

#include <benchmark/benchmark.h>

namespace {

constexpr double kStep = 1.0 / 60.0;

engine::EngineOptions Options() {
  engine::EngineOptions o;
  o.resourceDir = RUNNER_RESOURCE_DIR;
  return o;
}

void StartRun(engine::Engine& e, Game* game) {
  game->StartNewRun(false);
  // The HUD shows and recomputes the score each frame, as in a played run.
  if (UIScreenController* ui = UIScreenController::Instance()) ui->PushScreen("IngameUI");
  while (game->characterState != game->running) e.Frame(kStep);
}

void BM_RunFrame(benchmark::State& state) {
  engine::Log::SetPrinting(false);
  engine::Engine e(Options());
  app::BuildPlayScene(e, app::Options{});
  // The bot plays, so the run goes on as a player's would.
  e.scene().FindObjectOfType<RunnerBot>()->playing = true;
  e.Frame(kStep);
  Game* game = Game::Instance();
  StartRun(e, game);
  for (auto _ : state) {
    e.Frame(kStep);
    if (Character::Instance()->z > 500000.0f) {  // the end of the stand-in floor
      state.PauseTiming();
      game->StartTopMenu();
      e.Frame(kStep);
      StartRun(e, game);
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_RunFrame)->Unit(benchmark::kMicrosecond);

void BM_ScoreStepAndFivePowerupTimers(benchmark::State& state) {
  engine::Log::SetPrinting(false);
  engine::Engine e(Options());
  GameStats& stats = GameStats::Instance();
  for (PropType t : {PropType::shield, PropType::coinmagnet, PropType::doubleMultiplier, PropType::helmet,
                     PropType::flypack})
    stats.RegisterPowerup(t)->timeLeft = 1e9f;
  float metres = 0.0f;
  for (auto _ : state) {
    metres += 1.0f;
    stats.meters = metres;
    stats.CalculateScore();
    stats.UpdatePowerupTimes(static_cast<float>(kStep));
  }
  benchmark::DoNotOptimize(stats.score());
}
BENCHMARK(BM_ScoreStepAndFivePowerupTimers)->Unit(benchmark::kNanosecond);

}  // namespace
