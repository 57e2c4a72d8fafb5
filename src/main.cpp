// The runner executable: parses the command line and hands over to the
// window, the screenshot mode, the headless loop or a data tool. This is the
// one place that catches whatever escaped the game.
#include "app/DataCheck.h"
#include "app/GameApp.h"
#include "app/Options.h"
#include "app/ProfileJson.h"
#include "app/ResourceDir.h"
#include "engine/Log.h"

#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#ifdef RUNNER_HAS_FRONT
#include "front/FrontApp.h"
#include "front/Window.h"
#endif

namespace {

int CheckData(const app::Options& options) {
  engine::Resources resources;
  resources.SetRoot(options.resourceDir);
  app::DataCheck check;
  app::RegisterAllDataChecks(check);
  app::DataCheck::Result r = check.Run(resources);
  for (const std::string& line : r.lines) std::printf("%s\n", line.c_str());
  std::printf("%d resources checked, %d errors\n", r.resources, r.errors);
  return r.errors > 0 ? 1 : 0;
}

bool HasDisplay() {
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  if (driver && *driver) return true;
  return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
}

void OnSignal(int) { app::GameApp::RequestStop(); }

int Play(app::GameApp& game, const app::Options& options, bool windowed) {
#ifdef RUNNER_HAS_FRONT
  if (!options.screenshot.empty()) return front::RunScreenshot(game);
  if (windowed) {
    int rc = front::RunWindow(game);
    if (rc >= 0) return rc;
    std::fprintf(stderr, "runner: the window could not open; running headless.\n");
  }
#else
  (void)windowed;
  if (!options.screenshot.empty()) {
    std::fprintf(stderr, "runner: this build has no front end for screenshots.\n");
    return 1;
  }
#endif
  return game.RunHeadless();
}

int Run(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  auto parsed = app::ParseOptions(args, error);
  if (!parsed) {
    std::fprintf(stderr, "runner: %s\n%s", error.c_str(), app::UsageText());
    return 2;
  }
  app::Options options = *parsed;
  if (options.help) {
    std::printf("%s", app::UsageText());
    return 0;
  }
  // Found once, here, so every mode reads the same folder and a missing one
  // is one clear error instead of a game full of empty catalogues.
  app::ResourceSearch data = app::FindResourceDir(options.resourceDir, app::ExecutableDir());
  if (data.dir.empty()) {
    std::fprintf(stderr, "runner: %s\n", data.error.c_str());
    return 1;
  }
  options.resourceDir = data.dir;
  if (options.checkData) return CheckData(options);

  // A staged screen plays a made-up run: without --data-dir it keeps its
  // profile in memory and leaves the player's save alone.
  bool staging = !options.screen.empty();
#ifdef RUNNER_HAS_FRONT
  if (options.dataDir.empty() && !staging) options.dataDir = front::DefaultDataDir();
#else
  if (options.dataDir.empty() && !staging) options.dataDir = "./data";
#endif
  if (options.profileJson) return app::RunProfileJson(options);
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);

  bool windowed = !options.headless;
  if (windowed && options.screenshot.empty() && !HasDisplay()) {
    std::fprintf(stderr, "runner: no display available; running headless.\n");
    windowed = false;
  }

  app::GameApp game(options);
  if (!game.Init()) return 1;
  int rc = Play(game, options, windowed);
  // The game is never destroyed: see FinishSession.
  game.FinishSession();
  std::fflush(nullptr);
  std::_Exit(rc);
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("Fatal: ") + e.what());
  } catch (...) {
    engine::Log::Error("Fatal: unknown error");
  }
  return 1;
}
