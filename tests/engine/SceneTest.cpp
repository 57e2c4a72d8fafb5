/*
 * Checks the scene side of the engine: component lifecycle, lookups by name and type, layers,
 * events, transforms, rounding helpers and pools. The lifecycle tests use Probe components that
 * write their callbacks to a log reached through a global pointer, which the fixture sets before
 * each test and clears after it. Activation and enabling act at once, while Start, Update and the
 * final removal of destroyed objects need a frame, so the tests step frames between a change and
 * the checks that depend on it.
 */
#include "engine/Engine.h"
#include "engine/Pool.h"
#include "TestEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <type_traits>
#include <vector>

using namespace engine;

namespace {

// Set only while a SceneFixture test runs. Probe uses it unchecked, so a Probe must not live
// outside that fixture.
std::vector<std::string>* g_log = nullptr;

// Logs its transitions but only counts updates, which keeps the log short enough to compare whole
// and leaves back() as the latest transition.
class Probe : public Component {
 public:
  explicit Probe(std::string n) : name(std::move(n)) {}
  std::string name;
  int updates = 0;
  void Awake() override { g_log->push_back(name + ":Awake"); }
  void OnEnable() override { g_log->push_back(name + ":OnEnable"); }
  void Start() override { g_log->push_back(name + ":Start"); }
  void Update() override { ++updates; }
  void OnDisable() override { g_log->push_back(name + ":OnDisable"); }
  void OnDestroy() override { g_log->push_back(name + ":OnDestroy"); }
};

// Adds and removes components while the update pass runs.
class Meddler : public Component {
 public:
  Component* victim = nullptr;
  Probe* added = nullptr;
  void Update() override {
    if (victim) {
      // The victim is destroyed first and then disabled through the same pointer, which relies on
      // removal being put off until later in the frame. The pointer is dropped straight after, so
      // this happens once.
      gameObject()->scene().Destroy(victim);
      victim->SetEnabled(false);
      victim = nullptr;
    }
    // Checked for null so that one probe is added, not one on every update.
    if (!added) added = gameObject()->AddComponent<Probe>("late");
  }
};

struct SceneFixture : ::testing::Test {
  std::vector<std::string> log;
  Engine e{testing_support::TestOptions()};
  void SetUp() override { g_log = &log; }
  // Everything is destroyed while the log pointer is still set, because the probes write to it as
  // they go. Clearing it first would make those callbacks write through null.
  void TearDown() override { e.scene().DestroyAll(); g_log = nullptr; }
};

}  // namespace

TEST_F(SceneFixture, LifecycleOrderAndOnlyActiveComponentsUpdate) {
  GameObject* parent = e.scene().CreateObject("parent");
  GameObject* child = e.scene().CreateObject("child", parent->transform());
  parent->SetActive(false);
  Probe* p = child->AddComponent<Probe>("c");
  EXPECT_TRUE(log.empty());  // inactive: not awake yet
  parent->SetActive(true);
  // Awake and OnEnable come at once with the activation, with no frame in between; Start waits for
  // the first frame.
  EXPECT_EQ(log, (std::vector<std::string>{"c:Awake", "c:OnEnable"}));
  testing_support::Frames(e, 2);
  EXPECT_EQ(log.back(), "c:Start");
  // Two frames give two updates, so the frame that ran Start also ran Update.
  EXPECT_EQ(p->updates, 2);
  parent->SetActive(false);
  testing_support::Frames(e, 3);
  EXPECT_EQ(p->updates, 2);
  EXPECT_EQ(log.back(), "c:OnDisable");
  // Disabled while the parent is inactive, so switching the parent on again must respect the
  // component's own flag.
  p->SetEnabled(false);
  parent->SetActive(true);
  testing_support::Frames(e, 1);
  EXPECT_EQ(p->updates, 2);  // disabled component stays out of the loop
  e.scene().Destroy(parent);
  testing_support::Frames(e, 1);
  EXPECT_EQ(log.back(), "c:OnDestroy");
}

TEST_F(SceneFixture, ComponentsAddedOrRemovedDuringAPassTakeEffectSafely) {
  GameObject* go = e.scene().CreateObject("go");
  Meddler* m = go->AddComponent<Meddler>();
  Probe* victim = go->AddComponent<Probe>("victim");
  m->victim = victim;
  testing_support::Frames(e, 1);
  ASSERT_NE(m->added, nullptr);
  EXPECT_EQ(m->added->updates, 0);  // joins next frame
  testing_support::Frames(e, 2);
  EXPECT_EQ(m->added->updates, 2);
  // The victim was added before the late probe and would be found first if it were still there.
  EXPECT_EQ(go->GetComponent<Probe>(), m->added);  // the victim is gone
}

TEST_F(SceneFixture, FindsChildrenAndComponentsIncludingInactive) {
  GameObject* root = e.scene().CreateObject("root");
  GameObject* a = e.scene().CreateObject("a", root->transform());
  GameObject* b = e.scene().CreateObject("b", a->transform());
  b->AddComponent<Probe>("b");
  a->SetActive(false);
  EXPECT_EQ(root->transform()->Find("a/b"), b->transform());
  EXPECT_EQ(root->transform()->FindDeep("b"), b->transform());
  // Without the flag, inactive objects are passed over; b counts as inactive because a, above it,
  // is off.
  EXPECT_EQ(root->GetComponentInChildren<Probe>(), nullptr);
  EXPECT_NE(root->GetComponentInChildren<Probe>(true), nullptr);
  // The search starts at the object itself, so b finds its own probe.
  EXPECT_EQ(b->GetComponentInParent<Probe>(true)->name, "b");
  EXPECT_EQ(e.scene().Find("b"), nullptr);  // only active objects
  EXPECT_FALSE(b->activeInHierarchy());
  // Switching a off changes what b is in the hierarchy but leaves b's own flag alone.
  EXPECT_TRUE(b->activeSelf());
}

// The type index answers like a walk would: base and exact types, active
// and inactive objects, misses that later become hits, and components that
// died or whose object is on its way out.
class ProbeChild : public Probe {
 public:
  ProbeChild() : Probe("child") {}
};
class Unused : public Component {};
class Bystander : public Component {};

TEST_F(SceneFixture, SingleInstanceLookupsFollowTheScene) {
  EXPECT_EQ(e.scene().FindObjectOfType<Probe>(true), nullptr);
  GameObject* a = e.scene().CreateObject("a");
  Bystander* bystander = a->AddComponent<Bystander>();
  // Asked again once a component exists, so that a remembered miss would show when the first Probe
  // arrives.
  EXPECT_EQ(e.scene().FindObjectOfType<Probe>(true), nullptr);  // a miss before any Probe exists
  GameObject* b = e.scene().CreateObject("b");
  ProbeChild* child = b->AddComponent<ProbeChild>();
  EXPECT_EQ(e.scene().FindObjectOfType<Probe>(), child);  // found through its base type
  EXPECT_EQ(e.scene().FindObjectOfType<ProbeChild>(), child);
  // Every component matches this type; the expected answer is the one created first.
  EXPECT_EQ(e.scene().FindObjectOfType<Component>(), bystander);
  EXPECT_EQ(e.scene().FindObjectOfType<Unused>(true), nullptr);

  b->SetActive(false);
  EXPECT_EQ(e.scene().FindObjectOfType<Probe>(), nullptr);
  EXPECT_EQ(e.scene().FindObjectOfType<Probe>(true), child);
  b->SetActive(true);

  GameObject* c = e.scene().CreateObject("c");
  Probe* plain = c->AddComponent<Probe>("plain");
  e.scene().Destroy(b);  // deactivated at once, gone at the frame's end
  EXPECT_EQ(e.scene().FindObjectOfType<ProbeChild>(), nullptr);
  EXPECT_EQ(e.scene().FindObjectOfType<Probe>(), plain);
  e.Frame(1.0 / 60);
  EXPECT_EQ(e.scene().FindObjectOfType<ProbeChild>(true), nullptr);
  // Here only the component is destroyed, and its object c stays, so the last lookup on c is still
  // valid.
  e.scene().Destroy(plain);
  e.Frame(1.0 / 60);
  EXPECT_EQ(e.scene().FindObjectOfType<Probe>(true), nullptr);
  EXPECT_EQ(c->GetComponent<Probe>(), nullptr);
  EXPECT_EQ(e.FindCached<Bystander>(), bystander);
}

// A component's type answers are learnt once per concrete type; they must
// stay dynamic_cast's answers, pointer adjustment included, for bases,
// exact types, interfaces outside the component tree and misses.
class Listens {
 public:
  virtual ~Listens() = default;
  int heard = 0;
};
// Listens comes first, so the Probe part sits at another address than the Listens part. A lookup
// that handed back an unadjusted pointer would fail here, while the singly derived probes might
// not show it.
class ListeningProbe : public Listens, public Probe {
 public:
  ListeningProbe() : Probe("listening") {}
};

TEST_F(SceneFixture, ComponentsByTypeAnswerAsADynamicCastWould) {
  std::vector<GameObject*> objects;
  for (int i = 0; i < 2; ++i) {  // the second object is answered from what the first taught
    GameObject* go = e.scene().CreateObject("o" + std::to_string(i));
    go->AddComponent<Bystander>();
    go->AddComponent<ListeningProbe>();
    go->AddComponent<ProbeChild>();
    objects.push_back(go);
  }
  for (GameObject* go : objects) {
    const auto& comps = go->components();
    // The reference answer: walks the components in order and returns the first that dynamic_cast
    // accepts. The argument is a null pointer that only carries the type T.
    auto first = [&](auto* sample) {
      using T = std::remove_pointer_t<decltype(sample)>;
      for (const auto& c : comps)
        if (T* t = dynamic_cast<T*>(c.get())) return t;
      return static_cast<T*>(nullptr);
    };
    EXPECT_EQ(go->GetComponent<Probe>(), first(static_cast<Probe*>(nullptr)));
    // Index 1 is the ListeningProbe, as the components were added in the order Bystander,
    // ListeningProbe, ProbeChild. The static casts spell out the expected pointer adjustment.
    EXPECT_EQ(go->GetComponent<Probe>(), static_cast<Probe*>(static_cast<ListeningProbe*>(comps[1].get())));
    EXPECT_EQ(go->GetComponent<ListeningProbe>(), first(static_cast<ListeningProbe*>(nullptr)));
    EXPECT_EQ(go->GetComponent<Listens>(), first(static_cast<Listens*>(nullptr)));
    EXPECT_EQ(go->GetComponent<ProbeChild>(), first(static_cast<ProbeChild*>(nullptr)));
    EXPECT_EQ(go->GetComponent<Component>(), comps[0].get());
    EXPECT_EQ(go->GetComponent<Unused>(), nullptr);
    std::vector<Probe*> probes;
    go->GetComponents(probes);
    // Both derived kinds count as a Probe, and the Bystander does not.
    ASSERT_EQ(probes.size(), 2u);
    EXPECT_EQ(probes[1], static_cast<Probe*>(static_cast<ProbeChild*>(comps[2].get())));
  }
}

TEST(Layers, UnknownNameGivesMinusOne) {
  Engine e{testing_support::TestOptions()};
  EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
  EXPECT_EQ(LayerMask::NameToLayer("Hit"), 8);  // from Resources/Settings/Layers
  EXPECT_EQ(LayerMask::NameToLayer("NoSuchLayer"), -1);
  // Bits 0 and 8 together, 1 + 256 = 257.
  EXPECT_EQ(LayerMask::GetMask({"Default", "Hit"}), (1 << 0) | (1 << 8));
}

TEST(Events, ListenersChangedDuringARaiseTakeEffectSafely) {
  Event<int> ev;
  std::vector<std::string> log;
  Subscription second;
  Subscription added;
  // The subscription is kept in a variable because a listener is removed when its Subscription
  // goes away, as the scoped one below shows.
  auto first = ev.Add([&](int v) {
    log.push_back("first" + std::to_string(v));
    second.Reset();  // removes a listener not yet called
    // The new listener must not hear the raise that added it: "added1" is missing and "added2" is
    // there. The Active check stops the second raise from adding it again.
    if (!added.Active()) added = ev.Add([&](int w) { log.push_back("added" + std::to_string(w)); });
  });
  second = ev.Add([&](int v) { log.push_back("second" + std::to_string(v)); });
  ev.Raise(1);
  ev.Raise(2);
  EXPECT_EQ(log, (std::vector<std::string>{"first1", "first2", "added2"}));
  {
    Subscription scoped = ev.Add([&](int) { log.push_back("scoped"); });
  }
  log.clear();
  ev.Raise(3);
  EXPECT_EQ(log, (std::vector<std::string>{"first3", "added3"}));
}

TEST(Transform, LocalAndWorldConversionsAgree) {
  Engine e{testing_support::TestOptions()};
  GameObject* parent = e.scene().CreateObject("p");
  GameObject* child = e.scene().CreateObject("c", parent->transform());
  parent->transform()->SetPosition({10, 0, 0});
  parent->transform()->SetRotation(Euler(0, 90, 0));  // +z turns to +x
  // Five ahead of a parent that faces +x from x = 10, so the world position is (15, 0, 0). The
  // child's right then points along -z.
  child->transform()->SetLocalPosition({0, 0, 5});
  Vec3 w = child->transform()->position();
  EXPECT_NEAR(w.x, 15.0f, 1e-4f);
  EXPECT_NEAR(w.z, 0.0f, 1e-4f);
  EXPECT_NEAR(child->transform()->forward().x, 1.0f, 1e-5f);
  EXPECT_NEAR(child->transform()->right().z, -1.0f, 1e-5f);
  Vec3 back = parent->transform()->InverseTransformPoint(w);
  EXPECT_NEAR(back.z, 5.0f, 1e-4f);
  // Reparenting keeps the world pose.
  child->transform()->SetParent(nullptr);
  EXPECT_NEAR(child->transform()->position().x, 15.0f, 1e-4f);
  EXPECT_NEAR(EulerAngles(child->transform()->rotation()).y, 90.0f, 1e-3f);
  // LookAt and RotateAround.
  child->transform()->SetPosition({0, 0, 0});
  child->transform()->LookAt({0, 0, -10});
  EXPECT_NEAR(child->transform()->forward().z, -1.0f, 1e-5f);
  child->transform()->SetPositionAndRotation({10, 0, 0}, kIdentity);
  // Turns the position about the origin and the facing along with it: (10, 0, 0) goes to (0, 0,
  // -10), and forward goes from +z to +x.
  child->transform()->RotateAround({0, 0, 0}, kUp, 90.0f);
  EXPECT_NEAR(child->transform()->position().z, -10.0f, 1e-4f);
  EXPECT_NEAR(child->transform()->forward().x, 1.0f, 1e-4f);
}

TEST(MathHelpers, RoundingAndSmoothStep) {
  // Ties go to the even neighbour, so 2.5 gives 2 but 3.5 gives 4; other values round to the
  // nearest.
  EXPECT_EQ(RoundToEven(2.5f), 2);
  EXPECT_EQ(RoundToEven(3.5f), 4);
  EXPECT_EQ(RoundToEven(-2.5f), -2);
  EXPECT_EQ(RoundToEven(2.4f), 2);
  EXPECT_FLOAT_EQ(SmoothStep(10.0f, 20.0f, 0.5f), 15.0f);
  // A parameter above 1 is clamped and gives the end value.
  EXPECT_FLOAT_EQ(SmoothStep(10.0f, 20.0f, 2.0f), 20.0f);
  // 3t² - 2t³ at 0.25 is 0.1875 - 0.03125 = 0.15625.
  EXPECT_NEAR(SmoothStep(0.0f, 1.0f, 0.25f), 0.15625f, 1e-6f);
}

TEST_F(SceneFixture, SwitchingOffReachesEveryComponentOfWideAndCrowdedObjects) {
  // Objects with many children and many components take another path
  // through the activation change than small ones; both must reach everything.
  struct Shape {
    int width, each;
  };
  // The products are 6, 128, 153 and 800 components, the middle two shapes differing by just one
  // child and one component each.
  for (const Shape shape : {Shape{3, 2}, Shape{16, 8}, Shape{17, 9}, Shape{40, 20}}) {
    const int width = shape.width;
    const long each = shape.each;
    GameObject* parent = e.scene().CreateObject("parent");
    for (int i = 0; i < width; ++i) {
      GameObject* child = e.scene().CreateObject("c", parent->transform());
      for (int k = 0; k < each; ++k) child->AddComponent<Probe>("p");
    }
    // Creating the probes has logged entries of its own, and these must not be counted with the
    // switch.
    log.clear();
    parent->SetActive(false);
    EXPECT_EQ(std::count(log.begin(), log.end(), "p:OnDisable"), width * each) << width;
    for (Transform* c : parent->transform()->children()) EXPECT_FALSE(c->gameObject()->activeInHierarchy()) << width;
    log.clear();
    parent->SetActive(true);
    EXPECT_EQ(std::count(log.begin(), log.end(), "p:OnEnable"), width * each) << width;
    // Removed before the next shape, so that objects do not pile up from one round to the next.
    e.scene().Destroy(parent);
    e.Frame(1.0 / 60.0);
  }
}

TEST_F(SceneFixture, PoolRefusesStrangersAndSecondReturnsAndHandsBackTheLastReturnedFirst) {
  Pool* pool = e.pools().CreatePool("probe", nullptr);
  pool->Prewarm(2);
  GameObject* stranger = e.scene().CreateObject("stranger");
  GameObject* a = pool->Spawn();
  GameObject* b = pool->Spawn();
  EXPECT_NE(a, b);
  // An object the pool did not make is turned away by the return value.
  EXPECT_FALSE(pool->Despawn(stranger));
  EXPECT_TRUE(pool->Despawn(a));
  EXPECT_FALSE(pool->Despawn(a));
  EXPECT_TRUE(pool->Despawn(b));
  EXPECT_EQ(pool->freeCount(), 2);
  // Last in, first out: a was returned before b, so b comes back first.
  EXPECT_EQ(pool->Spawn(), b);
  EXPECT_EQ(pool->Spawn(), a);
  // Both prewarmed objects are out again, so this spawn has to make a third.
  GameObject* made = pool->Spawn();
  EXPECT_EQ(pool->totalCount(), 3);
  EXPECT_TRUE(pool->Owns(made));
  EXPECT_FALSE(pool->Owns(stranger));
  EXPECT_TRUE(pool->Despawn(made));
  EXPECT_FALSE(pool->Despawn(made));
}
