// Per-frame cost of the track at the top of the speed curve: ten simulated
// minutes at 230 units per second and 60 frames per second, a walker doing
// the runner's laying and recycling, the pieces laying themselves over
// frames and switching materials as the camera nears them. Reports the
// median and the worst frame of track work.
#include "FrameTimes.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "track/Track.h"
#include "track/TrackDatas.h"
#include "track/TrackSetup.h"
#include "track/TrackWalker.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

constexpr float kTopSpeed = 230.0f;
constexpr int kFps = 60;
constexpr int kMinutes = 10;

// The runner does its track work inside the frame (the run's routine is
// stepped from an Update), so the walker does too.
class WalkerDriver : public engine::Component {
 public:
  TrackWalker* walker = nullptr;
  engine::Transform* camera = nullptr;
  float step = 0.0f;
  void Update() override {
    walker->Step(step);
    camera->SetPositionAndRotation(walker->body()->TransformPoint({0.0f, 30.0f, -40.0f}), walker->body()->rotation());
  }
};

struct Run {
  std::vector<double> frameMicros;
  int stalls = 0;
  int failures = 0;
  int noPiece = 0;
  float distance = 0.0f;
};

Run SimulateTopSpeed(uint64_t seed) {
  engine::Log::SetPrinting(false);
  engine::Engine engine({RUNNER_RESOURCE_DIR, "", seed});
  // The play scene makes its camera before the track, as here.
  engine::GameObject* cam = engine.scene().CreateObject("Main Camera");
  cam->SetTag("MainCamera");
  cam->AddComponent<engine::Camera>();
  TrackSetupResult setup = BuildTrackScene(engine, false);
  TrackDatas::Instance().isTutorialCompleted = [] { return true; };
  Track& track = *setup.track;
  track.tutorial = false;
  int noPiece = 0;
  int token = engine::Log::AddSink([&](engine::LogLevel, const std::string& m) {
    if (m.find("None of TrackPiece can be Selected.") != std::string::npos) ++noPiece;
  });
  TrackWalker walker(track, seed);
  walker.Begin(EnvType::Forest);
  Run run;
  const int frames = kMinutes * 60 * kFps;
  run.frameMicros.reserve(static_cast<size_t>(frames));
  auto* driver = engine.scene().CreateObject("Driver")->AddComponent<WalkerDriver>();
  driver->walker = &walker;
  driver->camera = cam->transform();
  driver->step = kTopSpeed / static_cast<float>(kFps);
  for (int f = 0; f < frames; ++f) {
    if (f % (75 * kFps) == 30 * kFps) track.LayJetpackPieces(walker.z(), 3000.0f, false);  // now and then a flight
    auto t0 = std::chrono::steady_clock::now();
    engine.Frame(1.0 / kFps);
    auto t1 = std::chrono::steady_clock::now();
    run.frameMicros.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
  }
  engine::Log::RemoveSink(token);
  run.stalls = walker.stalls();
  run.failures = walker.attachFailures();
  run.noPiece = noPiece;
  run.distance = walker.z();
  return run;
}

}  // namespace

static void BM_TrackWorkPerFrameAtTopSpeed(benchmark::State& state) {
  Run run;
  for (auto _ : state) run = SimulateTopSpeed(static_cast<uint64_t>(state.range(0)));
  std::vector<double> sorted = run.frameMicros;
  Report(state, sorted);
  state.counters["frames"] = static_cast<double>(sorted.size());
  state.counters["distance"] = run.distance;
  state.counters["stalls"] = run.stalls;
  state.counters["attach_failures"] = run.failures;
  state.counters["no_piece_logs"] = run.noPiece;
}
BENCHMARK(BM_TrackWorkPerFrameAtTopSpeed)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond)->Iterations(1);
