#include "app/GameApp.h"

#include "app/PlayScene.h"
#include "app/RunSummary.h"
#include "app/StartupPrep.h"
#include "common/SingleInstance.h"
#include "profile/PlayerInfo.h"
#include "ui/UIScreenController.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <vector>

namespace app {

namespace {
std::atomic<bool> g_stop{false};
constexpr long kMedianRangeUs = 10000;  // slower frames count as this for the median
// Set while the program loads, before main: the start-up figure counts from here.
const std::chrono::steady_clock::time_point g_processStart = std::chrono::steady_clock::now();

// The main thread's own time: a frame's cost without the time the system
// gave other processes meanwhile.
double ThreadCpuMicroseconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1e6 + static_cast<double>(ts.tv_nsec) / 1e3;
}
}

void GameApp::RequestStop() { g_stop = true; }
bool GameApp::StopRequested() { return g_stop; }

GameApp::GameApp(Options options) : options_(std::move(options)) {
  engine::EngineOptions eo;
  eo.resourceDir = options_.resourceDir.empty() ? DefaultResourceDir() : options_.resourceDir;
  eo.dataDir = options_.dataDir;
  eo.writeOffFrame = true;
  eo.seed = options_.seed.value_or(static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  engine_ = std::make_unique<engine::Engine>(eo);
  engine_->screen().width = options_.width;
  engine_->screen().height = options_.height;
}

GameApp::~GameApp() {
  if (engine_) engine_->Quit();
}

void GameApp::FinishSession() {
  engine_->Quit();
  engine_->FinishWrites();
  if (logFile_) logFile_->Flush();
}

bool GameApp::Init() {
  if (!options_.dataDir.empty()) {
    std::string why;
    auto lock = SessionLock::Acquire(options_.dataDir, &why);
    if (!lock) {
      std::fprintf(stderr, "runner: %s\n", why.c_str());
      return false;
    }
    session_.emplace(std::move(*lock));
    // Only the session holding the folder writes its log there.
    logFile_ = std::make_unique<engine::LogFile>((std::filesystem::path(options_.dataDir) / "runner.log").string());
  }
  auto& strings = engine_->Service<common::Strings>();
  if (!strings.Load(engine_->resources(), "English")) {
    engine::Log::Error("The English string table is missing; texts show their keys.");
  }
  // The profile loads before the scene so everything built next finds it; it
  // saves itself when the application quits.
  // A frame never waits for a disk: the session's saves go to the writer thread.
  PlayerInfo::Instance().SaveOffFrame(&engine_->writer());
  BeginPreparing(*engine_);
  BuildPlayScene(*engine_, options_);
  // The menu, the run's HUD and the game-over screen open in the first
  // minute of every session: built now, their first frames only show them.
  if (options_.screen.empty())
    if (UIScreenController* ui = UIScreenController::Instance()) ui->BuildAhead({"FrontUI", "IngameUI", "GameoverUI"});
  FinishPreparing(*engine_);
  engine_->scene().PruneStartQueue();
  return true;
}

int GameApp::RunHeadless() {
  using Clock = std::chrono::steady_clock;
  const bool bounded = options_.seconds >= 0.0;
  const long frames = bounded ? static_cast<long>(options_.seconds / kFixedStep + 0.5) : 0;
  long done = 0;
  double worstUs = 0.0, firstUs = 0.0, worstCpuUs = 0.0;
  // Frame times by whole microseconds for the median: a fixed table, so an
  // endless session costs no more memory than a short one.
  std::vector<long> byMicrosecond(kMedianRangeUs + 1, 0);
  Clock::time_point begin = Clock::now();
  const double startMs = std::chrono::duration<double, std::milli>(begin - g_processStart).count();
  // The thread's clock is a system call, not a cheap read: one a frame, the
  // end of one frame being the start of the next.
  double cpuBefore = ThreadCpuMicroseconds();
  for (long i = 0; (!bounded || i < frames) && !engine_->quitRequested() && !g_stop; ++i) {
    Clock::time_point t0 = Clock::now();
    Frame(kFixedStep);
    double us = std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
    double cpuAfter = ThreadCpuMicroseconds();
    worstCpuUs = std::max(worstCpuUs, cpuAfter - cpuBefore);
    cpuBefore = cpuAfter;
    if (us > worstUs) worstUs = us;
    if (done == 0) firstUs = us;
    ++byMicrosecond[static_cast<size_t>(std::min(us, static_cast<double>(kMedianRangeUs)))];
    ++done;
  }
  if (options_.summary) {
    double wallMs = std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
    long medianUs = 0;
    for (long seen = 0; medianUs <= kMedianRangeUs; ++medianUs) {
      seen += byMicrosecond[static_cast<size_t>(medianUs)];
      if (2 * seen >= done) break;
    }
    const double speed = wallMs > 0.0 ? static_cast<double>(done) * kFixedStep * 1000.0 / wallMs : 0.0;
    RunSummary* summary = engine_->scene().FindObjectOfType<RunSummary>();
    if (summary && !summary->RunInProgress().empty()) std::fprintf(stderr, "%s\n", summary->RunInProgress().c_str());
    if (summary) summary->FinishInProgress();
    std::printf("{\"runs\":%d,\"frames\":%ld,\"wall_ms\":%.1f,\"worst_frame_us\":%.1f,\"first_frame_us\":%.1f,"
                "\"start_ms\":%.1f,\"worst_frame_cpu_us\":%.1f,\"median_frame_us\":%ld,\"speed\":%.0f}\n",
                summary ? summary->runs : 0, done, wallMs, worstUs, firstUs, startMs, worstCpuUs, medianUs, speed);
    std::fflush(stdout);
  }
  return 0;
}

}  // namespace app
