// What the attachments cost at the top speed with all of them on at once:
// shield, coin magnet with a full row of coins in its reach, double score
// and helmet. Their update is timed on its own, and so is the whole frame
// around it, each over ten minutes of play with the median and the worst.
#include "FrameTimes.h"
#include "app/Bot.h"
#include "app/Options.h"
#include "app/PlayScene.h"
#include "character/Character.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/physics/Collider.h"
#include "pickups/CharacterAttachmentCollection.h"
#include "pickups/CoinMagnet.h"
#include "pickups/DoubleScoreMultiplier.h"
#include "pickups/Helmet.h"
#include "pickups/PowerupFigures.h"
#include "pickups/Shield.h"
#include "profile/PlayerInfo.h"
#include "run/ActiveProp.h"
#include "run/Game.h"
#include "run/Running.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr double kStep = 1.0 / 60.0;
constexpr int kTenMinutes = 36000;
constexpr int kRow = 12;  // coins kept in the magnet's reach

// A coin the magnet can pull; collected ones come back further ahead, so the
// reach always holds a full row.
class BenchCoin : public engine::Component, public MagnetCoin {
 public:
  BenchCoin() { SetTicks(false, false); }
  bool pulled = false;
  int collected = 0;
  bool CanBePulled() const override { return !pulled; }
  engine::Transform* PullPivot() override { return transform(); }
  void BeginPull() override { pulled = true; }
  void ReleasePull() override { pulled = false; }
  void CompletePull(PickupParticles*) override {
    pulled = false;
    ++collected;
  }
};

struct AllOn {
  engine::Engine e;
  Game* game = nullptr;
  Character* character = nullptr;
  std::vector<BenchCoin*> coins;

  static engine::EngineOptions Options() {
    engine::EngineOptions o;
    o.resourceDir = RUNNER_RESOURCE_DIR;
    o.seed = 7;
    return o;
  }

  AllOn() : e(Options()) {
    engine::Log::SetPrinting(false);
    app::BuildPlayScene(e, app::Options{});
    e.scene().FindObjectOfType<RunnerBot>()->playing = true;
    e.Frame(kStep);
    game = Game::Instance();
    character = Character::Instance();
    game->currentSpeedInfo.min = game->currentSpeedInfo.max = game->speed.max;
    game->StartNewRun(false);
    while (game->characterState != game->running) e.Frame(kStep);
    for (int i = 0; i < 600; ++i) e.Frame(kStep);
    for (int i = 0; i < kRow; ++i) {
      engine::GameObject* go = e.scene().CreateObject("BenchCoin");
      auto* box = go->AddComponent<engine::BoxCollider>();
      box->SetSize({2.0f, 2.0f, 2.0f});
      box->SetTrigger(true);
      coins.push_back(go->AddComponent<BenchCoin>());
    }
  }

  // Every attachment on, with time to spare, and the row refilled ahead.
  void KeepAllOn() {
    CharacterAttachmentCollection& a = *game->attachment;
    PlayerInfo::Instance().IncreaseUpgradeAmount(PropType::helmet, 1);
    for (CharacterAttachment* m : {static_cast<CharacterAttachment*>(a.shield), static_cast<CharacterAttachment*>(a.coinMagnet),
                                   static_cast<CharacterAttachment*>(a.doubleScoreMultiplier),
                                   static_cast<CharacterAttachment*>(a.helmet)})
      if (!a.IsActive(m) && !(m == a.helmet && a.helmet->isInCooldown)) a.Add(m);
    for (auto entry : {a.shield->powerup, a.coinMagnet->Powerup, a.doubleScoreMultiplier->Powerup, a.helmet->Powerup})
      if (entry) entry->timeLeft = 1000.0f;
    if (a.helmet->isInCooldown) a.helmet->ResetHelmet();
    engine::Vec3 at = character->transform()->position();
    engine::Vec3 ahead = character->transform()->forward();
    for (int i = 0; i < kRow; ++i)
      if (!coins[static_cast<size_t>(i)]->pulled)
        coins[static_cast<size_t>(i)]->transform()->SetPosition(at + ahead * (30.0f + 5.0f * static_cast<float>(i)) +
                                                               engine::Vec3{0.0f, 3.0f, 0.0f});
  }
};

// On a shared machine the wall clock's worst frame is often another
// process's time slice; the thread's own CPU time says what the work took.
double ThreadCpuMicros() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1e6 + static_cast<double>(ts.tv_nsec) * 1e-3;
}

void BM_AttachmentsAllOnAtTopSpeed(benchmark::State& state) {
  AllOn run;
  std::vector<double> us, cpu;
  us.reserve(kTenMinutes);
  cpu.reserve(kTenMinutes);
  for (auto _ : state) {
    run.KeepAllOn();
    // The frame runs with the attachments' own update left out, then that
    // update is timed alone (the collection is what the frame would call).
    bool had = run.game->characterState != nullptr;
    run.e.Frame(kStep);
    if (!had) continue;
    double c0 = ThreadCpuMicros();
    auto t0 = std::chrono::steady_clock::now();
    run.game->attachment->Update();
    auto t1 = std::chrono::steady_clock::now();
    cpu.push_back(ThreadCpuMicros() - c0);
    double spent = Micros(t1 - t0);
    us.push_back(spent);
    state.SetIterationTime(spent * 1e-6);
  }
  int collected = 0;
  for (BenchCoin* c : run.coins) collected += c->collected;
  state.counters["coins_pulled"] = collected;
  state.counters["attachments"] = static_cast<double>(run.game->attachment->modifiers().size());
  std::sort(cpu.begin(), cpu.end());
  if (!cpu.empty()) state.counters["worst_cpu_us"] = cpu.back();
  Report(state, us);
}
BENCHMARK(BM_AttachmentsAllOnAtTopSpeed)->Iterations(kTenMinutes)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_RunFrameWithAllAttachmentsAtTopSpeed(benchmark::State& state) {
  AllOn run;
  std::vector<double> us;
  us.reserve(kTenMinutes);
  for (auto _ : state) {
    run.KeepAllOn();
    auto t0 = std::chrono::steady_clock::now();
    run.e.Frame(kStep);
    auto t1 = std::chrono::steady_clock::now();
    double spent = Micros(t1 - t0);
    us.push_back(spent);
    state.SetIterationTime(spent * 1e-6);
  }
  Report(state, us);
}
BENCHMARK(BM_RunFrameWithAllAttachmentsAtTopSpeed)->Iterations(kTenMinutes)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Ten minutes of the bot's play with a power-up handed over every 4 seconds
// in turn (magnet, double score, shield, helmet, sprint, as pickups and the
// HUD give them): per kind, how many were taken and how many ran until their
// timer said so. Runs that end are started again by the bot.
void BM_PowerupsInTenMinutesOfPlay(benchmark::State& state) {
  AllOn run;
  PowerupFigures& figures = run.e.Service<PowerupFigures>();
  figures.Clear();
  CharacterAttachmentCollection& a = *run.game->attachment;
  int frame = 0;
  for (auto _ : state) {
    // Attachments come in any state of the run; the sprint only from running.
    bool inRun = run.game->characterState != nullptr && !run.game->isDead;
    if (frame % 240 == 0 && inRun && ((frame / 240) % 5 != 4 || run.game->characterState == run.game->running)) {
      switch ((frame / 240) % 5) {
        case 0: a.Add(a.coinMagnet); break;
        case 1: a.Add(a.doubleScoreMultiplier); break;
        case 2: a.Add(a.shield); break;
        case 3:
          PlayerInfo::Instance().IncreaseUpgradeAmount(PropType::helmet, 1);
          if (!a.helmet->isInCooldown && !a.IsActive(a.helmet)) a.Add(a.helmet);
          break;
        case 4: run.game->PickupSprint(); break;
      }
    }
    auto t0 = std::chrono::steady_clock::now();
    run.e.Frame(kStep);
    state.SetIterationTime(Micros(std::chrono::steady_clock::now() - t0) * 1e-6);
    ++frame;
  }
  for (const auto& [kind, k] : figures.kinds()) {
    state.counters[kind + "_taken"] = k.taken;
    state.counters[kind + "_byTimer"] = k.byTimer;
    state.counters[kind + "_byRequest"] = k.byRequest;
    state.counters[kind + "_restarted"] = k.restarted;
  }
}
BENCHMARK(BM_PowerupsInTenMinutesOfPlay)->Iterations(kTenMinutes)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
