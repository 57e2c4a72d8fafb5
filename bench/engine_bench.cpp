// Costs of the engine's per-frame work that the game leans on.
#include "engine/Engine.h"
#include "engine/physics/Collider.h"

#include <benchmark/benchmark.h>

using namespace engine;

namespace {

class Busy : public Component {
 public:
  float acc = 0.0f;
  void Awake() override { StartCoroutine(Loop()); }
  void Update() override { acc += engine().time().deltaTime(); }
  Routine Loop() {
    for (;;) {
      co_await NextFrame{};
      acc *= 0.5f;
      co_await WaitSeconds{0.05f};
    }
  }
};

void BM_FrameWith2000ComponentsAndRoutines(benchmark::State& state) {
  Log::SetPrinting(false);
  Engine e;
  for (int i = 0; i < 2000; ++i) e.scene().CreateObject("busy")->AddComponent<Busy>();
  e.Frame(1.0 / 60.0);
  for (auto _ : state) e.Frame(1.0 / 60.0);
  state.SetLabel(std::to_string(e.scene().LiveComponentCount()) + " live, " +
                 std::to_string(e.scheduler().Count()) + " routines");
}
BENCHMARK(BM_FrameWith2000ComponentsAndRoutines)->Unit(benchmark::kMicrosecond);

// 5,000 trigger boxes along 2,000 units of track, three lanes wide; the
// runner's capsule moves along and has about 50 of them near it at a time.
void BM_TriggerStep5000Colliders(benchmark::State& state) {
  Log::SetPrinting(false);
  Engine e;
  const int count = 5000;
  for (int i = 0; i < count; ++i) {
    GameObject* go = e.scene().CreateObject("coin");
    go->transform()->SetPosition({static_cast<float>((i % 3) * 20 - 20), 2.0f, static_cast<float>(i / 3) * 1.2f});
    auto* b = go->AddComponent<BoxCollider>();
    b->SetSize({2, 2, 2});
    b->SetTrigger(true);
  }
  GameObject* runner = e.scene().CreateObject("runner");
  runner->AddComponent<Rigidbody>();
  auto* cap = runner->AddComponent<CapsuleCollider>();
  cap->SetRadius(3.0f);
  cap->SetHeight(10.0f);
  cap->SetTrigger(true);
  GameObject* magnet = e.scene().CreateObject("magnet", runner->transform());
  auto* box = magnet->AddComponent<BoxCollider>();
  box->SetSize({60, 10, 24});  // the magnet's reach: the ~50 coins near the runner
  box->SetTrigger(true);
  float z = 0.0f;
  for (auto _ : state) {
    z += 230.0f / 60.0f;
    if (z > 1900.0f) z = 0.0f;
    runner->transform()->SetPosition({0.0f, 2.0f, z});
    e.physics().Step();
  }
  state.SetLabel(std::to_string(e.physics().ColliderCount()) + " colliders, " +
                 std::to_string(e.physics().ContactCount()) + " contacts now");
}
BENCHMARK(BM_TriggerStep5000Colliders)->Unit(benchmark::kMicrosecond);

}  // namespace
