// The character screen's cost per drawn frame on the CPU: the play scene
// with the screen open, the preview turning and stepping through all 13
// runners and every outfit (a new look every few frames, the worst case of
// a player flicking through them). Each frame is the game's frame plus the
// front end gathering the scene and the UI into its draw lists; the GPU's
// submit is left out, as it does not run on the game's CPU budget.
#include "FrameTimes.h"

#include "app/Options.h"
#include "app/PlayScene.h"
#include "app/StartupPrep.h"
#include "common/Strings.h"
#include "engine/Engine.h"
#include "front/GlRenderer.h"
#include "front/Window.h"
#include "progression/CharacterScreenManager.h"
#include "progression/CharacterThemes.h"
#include "ui/CharacterScreen.h"
#include "ui/UIScreenController.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

// The play scene on the menu, with a GL window for the front end.
struct Rig {
  front::Window window;
  front::GlRenderer renderer;
  std::string error;
  engine::Engine e{engine::EngineOptions{RUNNER_RESOURCE_DIR, "", 1}};
  bool ok = false;
  Rig() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    renderer.PaintAhead();
    if (!window.Open("bench", 1280, 720, true, error)) return;
    e.screen().width = 1280;
    e.screen().height = 720;
    e.Service<common::Strings>().Load(e.resources(), "English");
    // Prepared as the game prepares it, so the figures are a player's.
    app::BeginPreparing(e);
    app::BuildPlayScene(e, app::Options{});
    app::FinishPreparing(e);
    e.Frame(1.0 / 60);
    ok = renderer.Init(e, error);
  }
  void DrawnFrame() {
    e.Frame(1.0 / 60);
    renderer.Gather(e, 1280, 720);
    benchmark::ClobberMemory();
  }
};

// Opening the screen from the menu: the frame of the tap that pushes it.
void CharacterScreenOpen(benchmark::State& state) {
  Rig rig;
  if (!rig.ok) {
    state.SkipWithError(rig.error.c_str());
    return;
  }
  UIScreenController* ui = UIScreenController::Instance();
  // The first opening builds the screen from its template, once per run of the game.
  auto first = std::chrono::steady_clock::now();
  ui->PushScreen("CharacterScreen");
  state.counters["firstBuild_us"] = Micros(std::chrono::steady_clock::now() - first);
  auto t1 = std::chrono::steady_clock::now();
  rig.e.Frame(1.0 / 60);
  auto t2 = std::chrono::steady_clock::now();
  rig.renderer.Gather(rig.e, 1280, 720);
  auto t3 = std::chrono::steady_clock::now();
  // Split, so a slow first opening says whether the game or the drawing pays.
  state.counters["firstGameFrame_us"] = Micros(t2 - t1);
  state.counters["firstGather_us"] = Micros(t3 - t2);
  state.counters["firstOpen_us"] = Micros(std::chrono::steady_clock::now() - first);
  ui->BackToPrevious();
  rig.DrawnFrame();
  std::vector<double> us;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    ui->PushScreen("CharacterScreen");
    rig.DrawnFrame();
    us.push_back(Micros(std::chrono::steady_clock::now() - start));
    state.PauseTiming();
    ui->BackToPrevious();
    rig.DrawnFrame();
    state.ResumeTiming();
  }
  Report(state, us);
}
BENCHMARK(CharacterScreenOpen)->Unit(benchmark::kMicrosecond)->Iterations(300);

void CharacterScreenFrame(benchmark::State& state) {
  Rig rig;
  if (!rig.ok) {
    state.SkipWithError(rig.error.c_str());
    return;
  }
  front::GlRenderer& renderer = rig.renderer;
  UIScreenController* ui = UIScreenController::Instance();
  ui->PushScreen("CharacterScreen");
  auto* screen = ui->GetScreen<CharacterScreen>("CharacterScreen");
  const size_t characters = CharacterScreenManager::Instance().GetCharacterList().size();
  // The screen's first frames build and lay it out; a player sees them as the opening.
  for (int i = 0; i < 30; ++i) rig.DrawnFrame();
  std::vector<double> us;
  int frame = 0;
  size_t looks = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    if (++frame % 4 == 0) {
      // The next outfit, then the next runner.
      int outfits = CharacterThemes::Instance().CountFor(screen->shownCharacter());
      if (screen->shownOutfit() < outfits)
        screen->ShowCharacter(screen->shownIndex(), screen->shownOutfit() + 1);
      else
        screen->ShowCharacter(static_cast<int>((static_cast<size_t>(screen->shownIndex()) + 1) % characters), 0);
      ++looks;
    }
    rig.DrawnFrame();
    us.push_back(Micros(std::chrono::steady_clock::now() - start));
  }
  Report(state, us);
  state.counters["characters"] = static_cast<double>(characters);
  state.counters["looksShown"] = static_cast<double>(looks);
  state.counters["uiWidgets"] = renderer.uiFrame().widgets;
}
BENCHMARK(CharacterScreenFrame)->Unit(benchmark::kMicrosecond)->Iterations(2000);

}  // namespace
