// The front end's cost per frame at 1280x720 with a full track: the pieces
// ahead of the runner, every other piece variant parked far below (as the
// track keeps them), the runner figure, coins, sparks and a HUD.
//
// FrontGather is the front's own CPU work (reading the scene and the UI into
// draw lists); FrontSubmit is handing those to GL and waiting for the
// picture, which on this machine is the software rasteriser's time.
#include "app/Options.h"
#include "app/PlayScene.h"
#include "common/Strings.h"
#include "engine/Engine.h"
#include "engine/ui/Font.h"
#include "front/GlRenderer.h"
#include "front/Showcase.h"
#include "front/Window.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <map>
#include <memory>

namespace {

struct Rig {
  front::Window window;
  front::GlRenderer renderer;
  std::map<int, std::unique_ptr<engine::Engine>> scenes;  // by parked pieces
  bool ok = false;
  std::string error;
  engine::Engine* engine = nullptr;
  Rig() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (!window.Open("bench", 1280, 720, true, error)) return;
    Use(60);
    ok = renderer.Init(*engine, error);
  }
  // The scene with that many parked pieces, built on first use.
  void Use(int parked) {
    auto& e = scenes[parked];
    if (!e) {
      e = std::make_unique<engine::Engine>(engine::EngineOptions{RUNNER_RESOURCE_DIR, "", 1});
      e->screen().width = 1280;
      e->screen().height = 720;
      front::ShowcaseOptions o;
      o.pieces = 12;
      o.parkedPieces = parked;  // the unused variants of every piece type
      front::BuildShowcase(*e, o);
      e->Frame(1.0 / 60);
    }
    engine = e.get();
  }
};

Rig& TheRig() {
  static Rig rig;
  return rig;
}

void Counters(benchmark::State& state, Rig& rig) {
  const front::SceneFrame& f = rig.renderer.sceneFrame();
  state.counters["renderers"] = f.renderersSeen;
  state.counters["instances"] = static_cast<double>(f.OpaqueCount() + f.blended.size());
  state.counters["culled"] = f.renderersCulled;
  state.counters["uiWidgets"] = rig.renderer.uiFrame().widgets;
  state.counters["drawCalls"] = rig.renderer.drawCalls();
}

void FrontGather(benchmark::State& state) {
  Rig& rig = TheRig();
  if (!rig.ok) {
    state.SkipWithError(("no GL window: " + rig.error).c_str());
    return;
  }
  rig.Use(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    rig.renderer.Gather(*rig.engine, 1280, 720);
    benchmark::ClobberMemory();
  }
  rig.renderer.Submit(1280, 720);
  Counters(state, rig);
}
// 60 parked pieces is about one variant of each piece type; 240 a generous catalogue.
BENCHMARK(FrontGather)->Arg(60)->Arg(240)->Unit(benchmark::kMicrosecond);

void FrontSubmit(benchmark::State& state) {
  Rig& rig = TheRig();
  if (!rig.ok) {
    state.SkipWithError(("no GL window: " + rig.error).c_str());
    return;
  }
  rig.Use(60);
  rig.renderer.Gather(*rig.engine, 1280, 720);
  for (auto _ : state) {
    rig.renderer.Submit(1280, 720);
    glFinish();
  }
  Counters(state, rig);
}
BENCHMARK(FrontSubmit)->Unit(benchmark::kMillisecond);

void FrontWholeFrame(benchmark::State& state) {
  Rig& rig = TheRig();
  if (!rig.ok) {
    state.SkipWithError(("no GL window: " + rig.error).c_str());
    return;
  }
  rig.Use(60);
  for (auto _ : state) {
    rig.engine->Frame(1.0 / 60);
    rig.renderer.Draw(*rig.engine, 1280, 720);
    rig.window.Swap();
    glFinish();
  }
  Counters(state, rig);
}
BENCHMARK(FrontWholeFrame)->Unit(benchmark::kMillisecond);

// The real play scene, as the window game has it: every piece variant in
// the scene with the unused ones parked and switched off, no showcase
// extras, the bot some way into a run, the HUD up. This is the figure the
// window game pays per drawn frame on the CPU (its 60 Hz steps aside).
struct PlayRig {
  std::unique_ptr<engine::Engine> engine;
  PlayRig() {
    engine = std::make_unique<engine::Engine>(engine::EngineOptions{RUNNER_RESOURCE_DIR, "", 7});
    engine->screen().width = 1280;
    engine->screen().height = 720;
    engine->Service<common::Strings>().Load(engine->resources(), "English");
    app::Options o;
    o.autoplay = true;
    app::BuildPlayScene(*engine, o);
    for (int i = 0; i < 60 * 30; ++i) engine->Frame(1.0 / 60);  // into the run
  }
};

void FrontGatherPlayScene(benchmark::State& state) {
  Rig& rig = TheRig();
  if (!rig.ok) {
    state.SkipWithError(("no GL window: " + rig.error).c_str());
    return;
  }
  static PlayRig play;
  for (auto _ : state) {
    rig.renderer.Gather(*play.engine, 1280, 720);
    benchmark::ClobberMemory();
  }
  rig.renderer.Submit(1280, 720);
  Counters(state, rig);
}
BENCHMARK(FrontGatherPlayScene)->Unit(benchmark::kMicrosecond);

}  // namespace
