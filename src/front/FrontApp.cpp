#include "front/FrontApp.h"

#include "app/FixedStep.h"
#include "app/GameApp.h"
#include "engine/ui/Staging.h"
#include "front/AudioOutput.h"
#include "front/GlRenderer.h"
#include "front/InputMapper.h"
#include "front/Png.h"
#include "front/Showcase.h"
#include "front/Window.h"

#include <SDL.h>

#include <cstdio>

namespace front {
namespace {

struct Front {
  Window window;
  GlRenderer renderer;
  AudioOutput audio;  // after the window: closed before SDL shuts down
  bool Open(app::GameApp& game, bool hidden) {
    std::string error;
    const app::Options& o = game.options();
    renderer.PaintAhead();
    if (!window.Open("Timberline Dash", o.width, o.height, hidden, error)) {
      std::fprintf(stderr, "runner: no window: %s\n", error.c_str());
      return false;
    }
    if (!renderer.Init(game.engine(), error)) {
      std::fprintf(stderr, "runner: renderer: %s\n", error.c_str());
      return false;
    }
    UpdateScreen(game);
    // Drag thresholds and banner heights are measured in dots per inch.
    float ddpi = 0.0f;
    if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(window.handle()), &ddpi, nullptr, nullptr) == 0 && ddpi > 0.0f)
      game.engine().screen().dpi = ddpi;
    return true;
  }
  // The engine's screen size follows the drawable, so cameras and the UI
  // see the real aspect ratio before the first frame runs.
  void UpdateScreen(app::GameApp& game) {
    int w = 0, h = 0;
    window.DrawableSize(w, h);
    game.engine().screen().width = w;
    game.engine().screen().height = h;
  }
  void Present(app::GameApp& game) {
    UpdateScreen(game);
    renderer.Draw(game.engine(), game.engine().screen().width, game.engine().screen().height);
  }
};

// "--screen": a renderer showcase, a registered stager, or a template.
bool Stage(app::GameApp& game, const std::string& name) {
  if (name.empty()) return true;
  ShowcaseOptions showcase;
  if (ParseShowcaseName(name, showcase)) {
    BuildShowcase(game.engine(), showcase);
    return true;
  }
  bool alone = !engine::ui::HasScreenStager(name);
  if (!engine::ui::StageScreen(game.engine(), name)) return false;
  // Said so a reader of the picture knows nothing drives the screen yet.
  if (alone) std::fprintf(stderr, "runner: staged %s from its template alone\n", name.c_str());
  return true;
}

}  // namespace

int RunWindow(app::GameApp& game) {
  Front f;
  if (!f.Open(game, false)) return -1;
  if (!Stage(game, game.options().screen)) return 1;
  InputMapper input(game.engine());
  input.OpenDevices();
  Uint64 last = SDL_GetPerformanceCounter();
  const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
  app::FixedStepClock clock;
  bool running = true;
  while (running && !game.engine().quitRequested() && !app::GameApp::StopRequested()) {
    SDL_Event e;
    while (SDL_PollEvent(&e))
      if (!input.Handle(e)) running = false;
    Uint64 now = SDL_GetPerformanceCounter();
    double dt = static_cast<double>(now - last) / freq;
    last = now;
    f.UpdateScreen(game);
    // The same 60 Hz steps as every test and the bot, whatever the drawing rate.
    app::RunDueSteps(clock, dt, [&](double step) {
      input.BeginFrame();
      game.Frame(step);
    });
    f.audio.Follow(game.engine());
    f.Present(game);
    f.window.Swap();
    // Out of focus, a phone would be asleep: draw less and spare the battery.
    if (!input.focused()) SDL_Delay(50);
  }
  game.engine().Quit();
  return 0;
}

int RunScreenshot(app::GameApp& game) {
  const char* driver = SDL_getenv("SDL_VIDEODRIVER");
  bool hidden = driver && std::string(driver) == "offscreen";
  Front f;
  if (!f.Open(game, hidden)) return 1;
  const app::Options& o = game.options();
  if (!Stage(game, o.screen)) {
    std::fprintf(stderr, "runner: cannot stage the screen %s\n", o.screen.c_str());
    return 1;
  }
  InputMapper input(game.engine());
  for (int i = 0; i < o.frames; ++i) {
    input.BeginFrame();
    SDL_Event e;
    while (SDL_PollEvent(&e)) input.Handle(e);
    game.Frame(app::GameApp::kFixedStep);
  }
  f.Present(game);
  int w = game.engine().screen().width, h = game.engine().screen().height;
  std::vector<uint8_t> pixels = f.renderer.ReadPixels(w, h);
  if (!WritePng(o.screenshot, w, h, pixels)) {
    std::fprintf(stderr, "runner: could not write %s\n", o.screenshot.c_str());
    return 1;
  }
  return 0;
}

}  // namespace front
