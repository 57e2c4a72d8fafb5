#include "app/GameApp.h"

#include "app/PlayScene.h"
#include "app/RunSummary.h"
#include "common/SingleInstance.h"
#include "profile/PlayerInfo.h"

#include <atomic>
#include <chrono>
#include <cstdio>

namespace app {

namespace {
std::atomic<bool> g_stop{false};
}

void GameApp::RequestStop() { g_stop = true; }
bool GameApp::StopRequested() { return g_stop; }

GameApp::GameApp(Options options) : options_(std::move(options)) {
  engine::EngineOptions eo;
  eo.resourceDir = options_.resourceDir.empty() ? DefaultResourceDir() : options_.resourceDir;
  eo.dataDir = options_.dataDir;
  eo.seed = options_.seed.value_or(static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  engine_ = std::make_unique<engine::Engine>(eo);
  engine_->screen().width = options_.width;
  engine_->screen().height = options_.height;
}

GameApp::~GameApp() {
  if (engine_) engine_->Quit();
}

bool GameApp::Init() {
  auto& strings = engine_->Service<common::Strings>();
  if (!strings.Load(engine_->resources(), "English")) {
    engine::Log::Error("The English string table is missing; texts show their keys.");
  }
  // The profile loads before the scene so everything built next finds it; it
  // saves itself when the application quits.
  PlayerInfo::Instance();
  BuildPlayScene(*engine_, options_);
  return true;
}

int GameApp::RunHeadless() {
  using Clock = std::chrono::steady_clock;
  const bool bounded = options_.seconds >= 0.0;
  const long frames = bounded ? static_cast<long>(options_.seconds / kFixedStep + 0.5) : 0;
  long done = 0;
  double worstUs = 0.0;
  Clock::time_point begin = Clock::now();
  for (long i = 0; (!bounded || i < frames) && !engine_->quitRequested() && !g_stop; ++i) {
    Clock::time_point t0 = Clock::now();
    Frame(kFixedStep);
    double us = std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
    if (us > worstUs) worstUs = us;
    ++done;
  }
  if (options_.summary) {
    double wallMs = std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
    RunSummary* summary = engine_->scene().FindObjectOfType<RunSummary>();
    if (summary && !summary->RunInProgress().empty()) std::fprintf(stderr, "%s\n", summary->RunInProgress().c_str());
    std::printf("{\"runs\":%d,\"frames\":%ld,\"wall_ms\":%.1f,\"worst_frame_us\":%.1f}\n", summary ? summary->runs : 0,
                done, wallMs, worstUs);
    std::fflush(stdout);
  }
  return 0;
}

}  // namespace app
