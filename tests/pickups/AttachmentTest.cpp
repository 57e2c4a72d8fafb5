// The attachments beside the runner's state: how each one ends, restarts,
// pauses and undoes its effect; the collection's update while routines add
// attachments; the magnet's pull; the helmet's sets; the car's boarding.
#include "../run/RunFixture.h"

#include "character/CharacterLook.h"
#include "engine/Renderer.h"
#include "engine/Transform.h"
#include "engine/physics/Collider.h"
#include "pickups/CoinMagnet.h"
#include "pickups/DoubleScoreMultiplier.h"
#include "pickups/Helmet.h"
#include "pickups/Shield.h"
#include "pickups/Tramcar.h"
#include "pickups/TramcarPickup.h"
#include "engine/physics/Layers.h"
#include "profile/PlayerInfo.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace run_test;

namespace {

// An attachment whose routine runs a fixed number of steps, with a hook at
// each step, so the collection's order rules can be watched.
class Probe : public CharacterAttachment {
 public:
  int steps = 0;
  int length = 1000;
  // Counted inside the routine's body, so it tells how many routines have begun to run, while
  // steps adds up over all of them.
  int routines = 0;
  std::function<void()> onStep;
  // The body does its step first and then waits, so a routine of length 1 steps in one update and
  // finishes in the next without stepping again.
  engine::Routine CreateRoutine() override {
    ++routines;
    for (int i = 0; i < length; ++i) {
      ++steps;
      if (onStep) onStep();
      co_await engine::NextFrame{};
    }
  }

 protected:
  const char* FigureName() const override { return "probe"; }
};

// A coin as the magnet sees it: a trigger with a pivot that can fly.
class TestCoin : public engine::Component, public MagnetCoin {
 public:
  TestCoin() { SetTicks(false, false); }
  bool pulled = false, collected = false, released = false;
  // A coin in flight or already collected refuses a second pull. A release clears pulled, so a
  // coin given back can be pulled again.
  bool CanBePulled() const override { return !pulled && !collected; }
  engine::Transform* PullPivot() override { return transform(); }
  void BeginPull() override { pulled = true; }
  void ReleasePull() override {
    pulled = false;
    released = true;
  }
  void CompletePull(PickupParticles*) override { collected = true; }
};

struct Attachments : RunFixture {
  CharacterAttachmentCollection& a() { return *game->attachment; }
  PlayerInfo& profile() { return PlayerInfo::Instance(); }

  TestCoin* Coin(const engine::Vec3& at) {
    engine::GameObject* go = e.scene().CreateObject("TestCoin");
    go->transform()->SetPosition(at);
    auto* box = go->AddComponent<engine::BoxCollider>();
    box->SetSize({2.0f, 2.0f, 2.0f});
    box->SetTrigger(true);
    return go->AddComponent<TestCoin>();
  }
  // A revive, past its pause (0.1 s in) and the countdown nobody runs here.
  void ReviveAndResume() {
    game->Revive();
    Frames(8);
    game->TriggerPause(false, false);
    Frame();
  }
  // A point dz ahead of the runner and dx to the side, 2 units above the runner's position at the
  // moment of the call. It stays fixed in the world, so the runner closes in on it as the run goes
  // on.
  engine::Vec3 Ahead(float dz, float dx = 0.0f) const {
    engine::Vec3 p = character->transform()->position();
    return {p.x + dx, p.y + 2.0f, p.z + dz};
  }
};

// --- end requests by attachment ----------------------------------------------------

enum class Kind { Shield, Magnet, DoubleScore, Helmet, Car };
// What an event does depends on the kind: the car answers Hit and Flight through its stop flag and
// Timer through its ride length, the others through a real hit, a sprint and their entry's time.
enum class Event { Hit, Timer, Flight, Revive, Menu };

struct EndCase {
  Kind kind;
  Event event;
  bool activeAfter;  // still in the collection (and its effect on) afterwards
  const char* why;
};

// The helmet has no Revive row because that event asserts that the hit killed the runner, and a
// worn helmet takes the hit instead.
const EndCase kEndCases[] = {
    {Kind::Shield, Event::Hit, false, "a critical hit with a shield is a death: request 2"},
    {Kind::Shield, Event::Timer, false, "its entry ran out"},
    {Kind::Shield, Event::Flight, true, "paused in the sprint, resumed after"},
    {Kind::Shield, Event::Revive, true, "a revive gives a fresh shield"},
    {Kind::Shield, Event::Menu, false, "the menu ends everything"},
    {Kind::Magnet, Event::Hit, true, "frozen at death with its timer"},
    {Kind::Magnet, Event::Timer, false, "its entry ran out"},
    {Kind::Magnet, Event::Flight, true, "it goes on pulling in a sprint"},
    {Kind::Magnet, Event::Revive, true, "a revive keeps it"},
    {Kind::Magnet, Event::Menu, false, "the menu ends everything"},
    {Kind::DoubleScore, Event::Hit, true, "frozen at death"},
    {Kind::DoubleScore, Event::Timer, false, "its entry ran out"},
    {Kind::DoubleScore, Event::Flight, true, "it goes on in a sprint"},
    {Kind::DoubleScore, Event::Revive, true, "a revive keeps it"},
    {Kind::DoubleScore, Event::Menu, false, "the menu ends everything"},
    {Kind::Helmet, Event::Hit, false, "it takes the hit (request 1) and the run goes on"},
    {Kind::Helmet, Event::Timer, false, "its entry ran out"},
    {Kind::Helmet, Event::Flight, true, "paused in the sprint"},
    {Kind::Helmet, Event::Menu, false, "the menu ends everything"},
    {Kind::Car, Event::Hit, false, "the second car trigger (request 1)"},
    {Kind::Car, Event::Timer, false, "the ride's length"},
    {Kind::Car, Event::Flight, false, "a jetpack pickup (request 2)"},
    {Kind::Car, Event::Menu, false, "the menu ends everything"},
};

// Runs the whole table on one fixture, so each case starts a fresh run and ends in the menu. An
// ASSERT that fails ends the remaining cases too, while an EXPECT lets them go on.
TEST_F(Attachments, EndRequestsByAttachment) {
  for (const EndCase& c : kEndCases) {
    SCOPED_TRACE(std::string(c.why) + " (case " + std::to_string(&c - kEndCases) + ")");
    StartRunning();
    profile().IncreaseUpgradeAmount(PropType::helmet, 1);
    CharacterAttachment* att = nullptr;
    std::function<bool()> effectOn;
    // Fetches the entry anew at each call, because adding an attachment again replaces its entry
    // and a stored pointer would then watch the old one.
    std::function<std::shared_ptr<ActiveProp>()> entry;
    switch (c.kind) {
      case Kind::Shield:
        att = a().shield;
        effectOn = [this] { return a().shield->isActive; };
        entry = [this] { return a().shield->powerup; };
        break;
      case Kind::Magnet:
        att = a().coinMagnet;
        effectOn = [this] { return a().coinMagnet->isActive; };
        entry = [this] { return a().coinMagnet->Powerup; };
        break;
      case Kind::DoubleScore:
        att = a().doubleScoreMultiplier;
        // The double score shows its effect in the profile, not in a flag of its own, so a
        // leftover there would outlive the attachment.
        effectOn = [this] { return profile().doubleScore(); };
        entry = [this] { return a().doubleScoreMultiplier->Powerup; };
        break;
      case Kind::Helmet:
        att = a().helmet;
        effectOn = [this] { return a().helmet->isActive; };
        entry = [this] { return a().helmet->Powerup; };
        break;
      case Kind::Car:
        att = a().tramcar;
        effectOn = [this] { return a().tramcar->isActive && game->isInMine; };
        // The car has no timed entry, so this is null and must not be dereferenced. The Timer and
        // Flight branches below turn the car aside before they reach entry().
        entry = [] { return std::shared_ptr<ActiveProp>(); };
        break;
    }
    // Add alone is not enough for the checks below: the frame after it lets the routine run and
    // switch the effect on.
    a().Add(att);
    Frame();
    ASSERT_TRUE(a().IsActive(att));
    ASSERT_TRUE(effectOn());

    switch (c.event) {
      case Event::Hit:
        if (c.kind == Kind::Car)
          att->stop = CharacterAttachment::StopFlag::Request1;
        else
          Hit();
        Frames(2);
        // Only the helmet and the car leave the runner running.
        EXPECT_EQ(game->isDead, c.kind != Kind::Helmet && c.kind != Kind::Car);
        break;
      case Event::Timer:
        // Sixty frames make about one second here, so 12 frames last about 0.2 s, enough to pass
        // both the 0.1 s ride and the 0.05 s left on an entry. The ride is already under way, so
        // it has to notice the shorter length while it runs.
        if (c.kind == Kind::Car)
          a().tramcar->rideSeconds = 0.1f;
        else
          entry()->timeLeft = 0.05f;
        Frames(12);
        break;
      case Event::Flight:
        if (c.kind == Kind::Car) {
          // The request stands in for the jetpack pickup, and the break leaves the whole case, so
          // no sprint is started for the car.
          att->stop = CharacterAttachment::StopFlag::Request2;
          Frames(2);
          break;
        }
        game->StartSprint();
        Frames(30);
        // The attachment itself says whether a flight pauses it. One that answers no, as the table
        // expects of the magnet and the double score, skips the pause checks but must still come
        // out of the flight active.
        if (att->ShouldPauseInFlypack()) {
          EXPECT_TRUE(att->paused);
          float left = entry()->timeLeft;
          Frames(30);
          // Exact equality is meant: a paused timer must not be touched at all, so not even one
          // frame's step may be missing after 30 frames.
          EXPECT_EQ(entry()->timeLeft, left) << "its timer stands still in the flight";
        }
        ASSERT_GT(FramesUntil([this] { return IsRunning(); }), 0);
        EXPECT_FALSE(att->paused) << "resumed after the flight";
        Frame();
        break;
      case Event::Revive:
        Hit();
        Frames(2);
        ASSERT_TRUE(game->isDead);
        ReviveAndResume();
        break;
      case Event::Menu:
        game->StartTopMenu();
        Frames(2);
        // Stricter than the check on this one attachment: the menu must leave the collection
        // empty.
        EXPECT_EQ(a().modifiers().size(), 0u);
        break;
    }
    EXPECT_EQ(a().IsActive(att), c.activeAfter);
    EXPECT_EQ(effectOn(), c.activeAfter) << "the effect follows the attachment";
    // Cases that expect the attachment to survive still hold it here. Going to the menu ends it,
    // and the three checks after it catch effects kept outside the collection that would leak into
    // the next case.
    game->StartTopMenu();
    Frames(2);
    EXPECT_FALSE(profile().doubleScore());
    EXPECT_FALSE(game->isInMine);
    EXPECT_FALSE(a().tramcar->parkedCarShown());
    // The car's Timer case cut this to 0.1 s on the one car that all cases share, and the next
    // ride would otherwise end almost at once.
    a().tramcar->rideSeconds = 12.0f;
  }
}

TEST_F(Attachments, TheReviveShieldIsTimedShownAndEndsOnTime) {
  StartRunning();
  Hit();
  Frames(2);
  ReviveAndResume();
  Shield* shield = a().shield;
  ASSERT_TRUE(shield->isActive);
  EXPECT_TRUE(shield->Revive);
  ASSERT_TRUE(shield->powerup);
  const auto& listed = stats->GetActivePowerups();
  EXPECT_NE(std::find(listed.begin(), listed.end(), shield->powerup), listed.end()) << "the HUD draws every entry";
  // Read after the resume, so it is the time still left and not the full length. The frames
  // counted below start from the same moment.
  float duration = shield->powerup->timeLeft;
  EXPECT_GT(duration, 1.0f);
  int frames = FramesUntil([shield] { return !shield->isActive; });
  // At about 1/60 s a frame, the tolerance of 0.05 s allows some three frames of difference
  // between the entry's clock and the moment the shield goes off.
  EXPECT_NEAR(frames * kStep, duration, 0.05);
}

// --- the collection ----------------------------------------------------------------

TEST_F(Attachments, ASecondAddRestartsTheRoutineAndTheTimerWithOneInstance) {
  StartRunning();
  a().Add(a().shield);
  Frames(60);
  // Holding the old entry keeps it alive, so the new one cannot be allocated at the same address
  // and look like the same entry in the comparison below.
  auto first = a().shield->powerup;
  // The 60 frames used up one second, so adding it back gives the starting time. An entry with 9 s
  // left started at 10 s, and after the restart and one frame it should read 10 s less one step,
  // not 9.
  float full = first->timeLeft + 1.0f;
  a().Add(a().shield);
  Frame();
  EXPECT_EQ(a().modifiers().size(), 1u);
  EXPECT_NE(a().shield->powerup, first);
  EXPECT_NEAR(a().shield->powerup->timeLeft, full - kStep, 0.02);
  // The replaced entry must also leave the list in stats, or two shields would be counted here.
  int shields = 0;
  for (const auto& p : stats->GetActivePowerups()) shields += p->type == PropType::shield;
  EXPECT_EQ(shields, 1);
}

TEST_F(Attachments, AnAttachmentEndedAndAddedAgainInOneUpdateStays) {
  StartRunning();
  auto* ending = game->gameObject()->AddComponent<Probe>();
  auto* adder = game->gameObject()->AddComponent<Probe>();
  ending->length = 1;
  // The order matters: ending is added before adder, so in the second update its routine is
  // already finished when adder's hook adds it again.
  a().Add(ending);
  a().Add(adder);
  a().Update();  // ending's first step
  // Next update: ending's routine finishes, then adder's step adds it again.
  adder->onStep = [&] { a().Add(ending); };
  a().Update();
  EXPECT_TRUE(a().IsActive(ending)) << "its new routine must survive the clean-up";
  // Without this the hook would add ending once more in the third update, and the routine count
  // would no longer be 2.
  adder->onStep = nullptr;
  a().Update();
  EXPECT_EQ(ending->routines, 2);
  // One step from each of the two routines. Had the clean-up dropped the second one, the count
  // would have stayed at 1.
  EXPECT_EQ(ending->steps, 2) << "and it runs";
}

TEST_F(Attachments, AnAttachmentAddedByARoutineRunsInTheSameUpdate) {
  StartRunning();
  auto* first = game->gameObject()->AddComponent<Probe>();
  auto* added = game->gameObject()->AddComponent<Probe>();
  first->onStep = [&] {
    // The guard makes the hook add it once. Adding it again would restart its routine and blur the
    // count of steps.
    if (!a().IsActive(added)) a().Add(added);
  };
  a().Add(first);
  a().Update();
  // Exactly one: the new attachment is neither left for the next update nor stepped twice in this
  // one.
  EXPECT_EQ(added->steps, 1);
}

TEST_F(Attachments, APausedAttachmentIsNotStepped) {
  StartRunning();
  auto* probe = game->gameObject()->AddComponent<Probe>();
  a().Add(probe);
  a().Update();
  probe->Pause();
  a().Update();
  a().Update();
  // Still the step from before the pause. After Resume the count goes to 2, not 4, so the paused
  // updates are not caught up on.
  EXPECT_EQ(probe->steps, 1);
  probe->Resume();
  a().Update();
  EXPECT_EQ(probe->steps, 2);
}

// --- the magnet ----------------------------------------------------------------------

TEST_F(Attachments, TheMagnetPullsCoinsInReachAndCountsThem) {
  StartRunning();
  TestCoin* near = Coin(Ahead(40.0f, 20.0f));
  TestCoin* far = Coin(Ahead(400.0f));
  // Closer ahead than the coin that is pulled (30 against 40), so only the 80 units to the side
  // can keep it out of reach.
  TestCoin* aside = Coin(Ahead(30.0f, 80.0f));
  int before = stats->coinsCoinMagnet();
  a().Add(a().coinMagnet);
  Frame();
  EXPECT_TRUE(near->pulled);
  EXPECT_FALSE(far->pulled) << "beyond its reach ahead";
  EXPECT_FALSE(aside->pulled) << "beyond its reach to the side";
  engine::Vec3 start = near->transform()->position();
  Frames(3);
  // Both gaps are measured to where the runner is now. Since start is the coin's old place, the
  // difference between them is the coin's own flight, and the runner merely running towards it
  // cannot satisfy the check.
  float gap0 = engine::Length(start - character->transform()->position());
  float gap1 = engine::Length(near->transform()->position() - character->transform()->position());
  EXPECT_LT(gap1, gap0) << "it flies to the runner";
  ASSERT_GT(FramesUntil([near] { return near->collected; }, 120), 0);
  EXPECT_EQ(stats->coinsCoinMagnet(), before + 1);
}

TEST_F(Attachments, CoinsInFlightAreGivenBackWhenARunStarts) {
  StartRunning();
  // Far enough ahead that the coin is still on its way after one frame, which the test needs: a
  // coin that had arrived would be collected and not released.
  TestCoin* coin = Coin(Ahead(80.0f));
  a().Add(a().coinMagnet);
  Frame();
  ASSERT_TRUE(coin->pulled);
  game->StartNewRun(false);
  Frame();
  EXPECT_TRUE(coin->released);
  EXPECT_FALSE(coin->collected);
  EXPECT_FALSE(a().IsActive(a().coinMagnet));
}

// --- the helmet --------------------------------------------------------------------------

struct SetsCase {
  int sets;          // 1 to 3
  bool worn0, worn1;  // theme slots worn
  bool keep1, keep2;  // the themes' useDefaultmodel
  std::vector<HelmAbility> expected;
};

TEST_F(Attachments, SetupAbilitysOverSetCountsAndWornThemes) {
  using A = HelmAbility;
  // The first set is the plain one and the others belong to theme slots 0 and 1. With no theme
  // worn only the plain set applies. A worn theme adds its own power and drops the plain one
  // unless it keeps the default, and with two worn both must keep it: keep1 true and keep2 false
  // gives Jumper and Glider without Lowrider.
  const SetsCase cases[] = {
      {1, false, false, false, false, {A::Lowrider}},
      {1, true, true, false, false, {A::Lowrider}},  // a kind without themes ignores what is worn
      {2, false, false, false, false, {A::Lowrider}},
      {2, true, false, false, false, {A::Jumper}},
      {2, true, false, true, false, {A::Lowrider, A::Jumper}},
      {3, false, true, false, false, {A::Glider}},
      {3, false, true, false, true, {A::Lowrider, A::Glider}},
      {3, true, true, true, false, {A::Jumper, A::Glider}},
      {3, true, true, true, true, {A::Lowrider, A::Jumper, A::Glider}},
  };
  StartRunning();
  Helmet* helmet = a().helmet;
  profile().SetCurrentHelmet(Helmets::HelmType::miner);
  for (const SetsCase& c : cases) {
    SCOPED_TRACE("case " + std::to_string(&c - cases));
    Helmet::HelmetSelection s;
    s.helmType = Helmets::HelmType::miner;
    s.customSets.push_back({A::Lowrider, "", "", false, false});
    if (c.sets > 1) s.customSets.push_back({A::Jumper, "part1", "", c.keep1, false});
    if (c.sets > 2) s.customSets.push_back({A::Glider, "part2", "fx2", c.keep2, false});
    ASSERT_TRUE(helmet->BuildSelection({s}));
    // Replaces the lookup of worn themes for this case. It refers to the loop's variable, so it
    // must not be called once the loop is over, which is why it is cleared after it.
    helmet->isThemeWorn = [&c](Helmets::HelmType, int slot) { return slot == 0 ? c.worn0 : c.worn1; };
    EXPECT_EQ(helmet->SetupAbilitys(nullptr), c.expected);
    bool low = std::find(c.expected.begin(), c.expected.end(), A::Lowrider) != c.expected.end();
    EXPECT_EQ(character->SqueezeCollider(), low) << "the low rider keeps the runner low";
    EXPECT_EQ(helmet->IsJumper(), std::find(c.expected.begin(), c.expected.end(), A::Jumper) != c.expected.end());
    // Takes this case's powers off again, so the next one starts from a bare runner and not from a
    // mixture of both.
    helmet->ResetAbilitys();
    EXPECT_FALSE(character->SqueezeCollider());
    EXPECT_TRUE(helmet->moduleParts().empty());
  }
  helmet->isThemeWorn = nullptr;
}

// A second helmet while one is worn: the same kind keeps the powers it has
// on (set up once, the speed not blended again from the bare speed), another
// kind takes the first one's off. However it ends, even by a reset before the
// new routine's first step, the runner is left as it was without a helmet.
TEST_F(Attachments, ASecondHelmetWhileOneIsWornSetsUpOnceAndComesOffBare) {
  using H = Helmets::HelmType;
  // With slot 0 worn, the miner gets two powers and one module part, because its theme keeps the
  // default, while the ranger gets speed and no part. The two share no power, so a leftover from
  // the first helmet shows at once.
  Helmet::HelmetSelection miner, ranger;
  miner.helmType = H::miner;
  miner.customSets = {{HelmAbility::Lowrider, "", "", false, false}, {HelmAbility::Jumper, "part1", "", true, false}};
  ranger.helmType = H::ranger;
  ranger.customSets = {{HelmAbility::Speed, "", "", false, false}};
  struct Case {
    H first, second;
    bool resetAtOnce;  // the menu ends it before the new routine steps
  };
  const Case cases[] = {
      {H::miner, H::miner, false}, {H::ranger, H::ranger, false}, {H::miner, H::ranger, false},
      {H::ranger, H::miner, false}, {H::ranger, H::ranger, true},
  };
  StartRunning();
  Helmet* helmet = a().helmet;
  ASSERT_TRUE(helmet->BuildSelection({miner, ranger}));
  helmet->isThemeWorn = [](H, int slot) { return slot == 0; };
  // Goes up on a start and down on an end, so 2 would mean a boost started twice and a value other
  // than 0 after the helmet is off means the events did not pair up.
  int boosts = 0;
  auto boostOn = helmet->OnSpeedStart.Add([&] { ++boosts; });
  auto boostOff = helmet->OnSpeedEnd.Add([&] { --boosts; });
  auto* style = character->characterRoot->gameObject()->GetComponent<FigureStyle>();
  ASSERT_NE(style, nullptr);
  style->Sync();
  // A copy taken before any helmet is put on, after Sync has brought the look up to date. Each
  // case must end with a look equal to it.
  const FigureLook bare = style->look;
  for (const Case& c : cases) {
    SCOPED_TRACE("case " + std::to_string(&c - cases));
    // Two helmets, one for each of the two adds in a case.
    profile().IncreaseUpgradeAmount(PropType::helmet, 2);
    profile().SetCurrentHelmet(c.first);
    a().Add(helmet);
    // About a second and a half, which lets the speed of a ranger helmet finish blending in before
    // the second one is added.
    Frames(90);
    profile().SetCurrentHelmet(c.second);
    a().Add(helmet);
    if (c.resetAtOnce) {
      // No frame lies between the add and the reset, so the second routine has not stepped when it
      // is ended, and the first helmet's powers must still come off.
      a().ResetForMenu();
    } else {
      Frame();
      const bool speed = c.second == H::ranger;
      EXPECT_EQ(helmet->moduleParts(), speed ? std::vector<std::string>{} : std::vector<std::string>{"part1"});
      EXPECT_EQ(character->SqueezeCollider(), !speed);
      EXPECT_EQ(helmet->IsJumper(), !speed);
      EXPECT_EQ(helmet->IsSpeedHelm(), speed);
      EXPECT_EQ(boosts, speed ? 1 : 0) << "the speed boost is on once";
      // Checked only from ranger to ranger, where the speed had already reached its boosted value.
      // From miner to ranger the blend has just begun after one frame, so the value would rightly
      // still be lower.
      if (c.first == c.second && speed) {
        EXPECT_NEAR(game->currentSpeedInfo.min, game->hotrodSpeedInfo.min, 0.01f) << "the boost goes on unbroken";
      }
      helmet->Powerup->timeLeft = 0.0f;
    }
    // Both ways of ending need this time, because the speed blends back to normal over several
    // frames instead of dropping at once.
    Frames(90);
    EXPECT_FALSE(a().IsActive(helmet));
    EXPECT_FALSE(helmet->isActive);
    EXPECT_FALSE(character->SqueezeCollider());
    EXPECT_FALSE(helmet->IsJumper() || helmet->IsSpeedHelm() || helmet->IsLowrider());
    EXPECT_TRUE(helmet->moduleParts().empty());
    EXPECT_FALSE(helmet->longMagnet->longMagnetSuction.Value());
    EXPECT_EQ(boosts, 0) << "every boost switched on is switched off";
    EXPECT_NEAR(game->currentSpeedInfo.min, game->speed.min, 0.01f);
    style->Sync();
    EXPECT_TRUE(style->look == bare);
    helmet->ResetHelmet();
  }
  helmet->isThemeWorn = nullptr;
}

TEST_F(Attachments, AHelmetKindListedTwiceStopsTheHelmet) {
  Helmet::HelmetSelection s;
  s.helmType = Helmets::HelmType::normal;
  EXPECT_FALSE(a().helmet->BuildSelection({s, s}));
  EXPECT_FALSE(a().helmet->enabled());
  // The refused selection switched the component off, so it is switched on again by hand.
  a().helmet->SetEnabled(true);
}

TEST_F(Attachments, TheSpeedPowerBlendsTheCurveAndBack) {
  StartRunning();
  Helmet::HelmetSelection s;
  s.helmType = Helmets::HelmType::ranger;
  s.customSets.push_back({HelmAbility::Speed, "", "", false, false});
  a().helmet->BuildSelection({s});
  profile().SetCurrentHelmet(Helmets::HelmType::ranger);
  profile().IncreaseUpgradeAmount(PropType::helmet, 1);
  a().Add(a().helmet);
  Frames(90);
  // The 90 frames, about 1.5 s, cover the blend. The same wait is given to the way back after the
  // entry is emptied.
  EXPECT_NEAR(game->currentSpeedInfo.min, game->hotrodSpeedInfo.min, 0.01f);
  a().helmet->Powerup->timeLeft = 0.0f;
  Frames(90);
  EXPECT_NEAR(game->currentSpeedInfo.min, game->speed.min, 0.01f);
}

// --- the car ----------------------------------------------------------------------------

TEST_F(Attachments, TheBoardingWaitsForTheLongestAnswer) {
  Tramcar* car = a().tramcar;
  EXPECT_EQ(car->RaiseOnEnterTramcar(nullptr), -1.0f) << "nobody answers: no wait";
  auto s1 = car->AddOnEnterTramcar([](engine::Transform*) { return 0.5f; });
  auto s2 = car->AddOnEnterTramcar([](engine::Transform*) { return -1.0f; });
  auto s3 = car->AddOnEnterTramcar([](engine::Transform*) { return 1.25f; });
  // The handlers answer 0.5, -1 and 1.25 and the largest wins. As -1 is also the result with no
  // handlers, a handler that returns it asks for no wait.
  EXPECT_EQ(car->RaiseOnEnterTramcar(nullptr), 1.25f);
}

TEST_F(Attachments, TheCarPutsTheRunnerInTheMiddleTiltSteersAndTheRideEndsWithAJump) {
  StartRunning();
  // Moves the runner out of the middle lane first, so that finding lane 1 after the boarding
  // proves the car moved it there.
  character->ChangeTrack(-1, 0.1f);
  Frames(20);
  ASSERT_EQ(character->TrackIndex(), 0);
  int exits = 0;
  auto sub = a().tramcar->OnExitTramcar.Add([&] { ++exits; });
  a().Add(a().tramcar);
  Frames(30);
  EXPECT_EQ(character->TrackIndex(), 1);
  EXPECT_TRUE(game->isInMine);
  EXPECT_FALSE(character->CanJump());

  e.input().SetAcceleration({0.5f, 0.0f, -1.0f});  // tilt right and hold
  Frames(40);
  EXPECT_EQ(character->TrackIndex(), 2);
  // Back to upright between the tilts, so that the next one counts as a new tilt.
  e.input().SetAcceleration({0.0f, 0.0f, -1.0f});
  Frames(5);
  e.input().SetAcceleration({-0.5f, 0.0f, -1.0f});
  Frames(40);
  // This is the stronger half of the check: the runner came from lane 2, and a held tilt that
  // repeated would have gone on to lane 0 within the 40 frames.
  EXPECT_EQ(character->TrackIndex(), 1) << "each tilt from upright is one lane";
  e.input().SetAcceleration({0.0f, 0.0f, -1.0f});

  a().tramcar->stop = CharacterAttachment::StopFlag::Request1;
  Frame();
  EXPECT_EQ(exits, 1);
  EXPECT_FALSE(game->isInMine);
  EXPECT_TRUE(character->CanJump());
  EXPECT_TRUE(character->IsJumping()) << "the runner jumps out";
}

}  // namespace

namespace {

TEST_F(Attachments, AHelmetsObstacleIsIgnoredUntilTheRunnerHasLeftIt) {
  StartRunning();
  profile().IncreaseUpgradeAmount(PropType::helmet, 1);
  a().Add(a().helmet);
  Frame();
  ASSERT_TRUE(a().helmet->isActive);
  engine::Vec3 p = character->transform()->position();
  engine::GameObject* go = e.scene().CreateObject("Barrier");
  go->SetTag("HitTwo");
  go->SetLayer(engine::LayerMask::NameToLayer("Hit"));
  go->transform()->SetPosition({p.x, p.y + 20.0f, p.z + 3.0f});
  auto* box = go->AddComponent<engine::BoxCollider>();
  box->SetSize({18.0f, 16.0f, 4.0f});
  // The contact is reported by hand, so the test decides in which frame the runner touches the
  // barrier and does not wait for physics to find it.
  character->OnCharacterColliderEnter(box);
  EXPECT_FALSE(game->isDead) << "the helmet takes the hit";
  Frame();
  EXPECT_FALSE(a().helmet->isActive);
  EXPECT_EQ(a().helmet->crashes, 1);
  // The helmet is already off, so only the memory of this obstacle stands between these contacts
  // and a death.
  for (int i = 0; i < 10; ++i) {
    character->OnCharacterColliderEnter(box);  // still brushing it
    Frame();
  }
  EXPECT_FALSE(game->isDead) << "the same obstacle again, before the runner has left it";
  // The barrier stays where it is while the runner runs on, so half a second puts it behind.
  Frames(30);
  character->OnCharacterColliderEnter(box);
  EXPECT_TRUE(game->isDead) << "once left it is an obstacle again";
}

TEST_F(Attachments, TheCarTriggerParksStartsAndEndsARide) {
  StartRunning();
  Frame();  // the running state has set the speed
  engine::GameObject* go = e.scene().CreateObject("TramcarTrigger");
  go->transform()->SetPosition(character->transform()->position() + engine::Vec3{0.0f, 0.0f, 200.0f});
  auto* box = go->AddComponent<engine::BoxCollider>();
  box->SetTrigger(true);
  auto* trigger = go->AddComponent<TramcarPickup>();
  trigger->OnActivate();
  EXPECT_TRUE(a().tramcar->parkedCarShown()) << "parked at its trigger";
  // The box's centre is in the trigger's own space, and a negative z moves it back towards the
  // approaching runner, so the trigger can be met before the parked car is reached.
  EXPECT_LT(box->center().z, -20.0f) << "reaching a jump length back";
  trigger->NotifyTake();
  trigger->NotifyTake();  // taken once
  Frame();
  EXPECT_TRUE(a().tramcar->isActive);
  // The second NotifyTake had no effect. Activating the trigger again makes it ready to be taken
  // once more, which the end of this test relies on.
  EXPECT_EQ(trigger->taken, 1);
  trigger->OnActivate();  // a second car trigger met while riding
  EXPECT_TRUE(a().tramcar->isActive) << "a ride in progress is not moved";
  trigger->NotifyTake();
  Frame();
  EXPECT_FALSE(a().tramcar->isActive) << "another car trigger ends the ride";
}

}  // namespace

namespace {

TEST_F(Attachments, AWornHelmetShowsItsModelAndThemeOnTheFigureAndComesOff) {
  // Loaded before the selection is built, since the selection names helm_test and part_red. The
  // model gives shape and shell, the theme only another shell and a mark, so wearing the theme
  // should turn blue into red and add the crest while the antler outline stays.
  ASSERT_TRUE(HelmetLooks::Instance().LoadText(R"({
    "models": {"helm_test": {"shape": "antler", "shell": "#0000FF"}},
    "themes": {"part_red": {"shell": "#FF0000", "mark": "crest"}}
  })"));
  Helmet::HelmetSelection s;
  s.helmType = Helmets::HelmType::antler;
  s.helmetPrefab = "helm_test";
  s.customSets.push_back({HelmAbility::None, "", "", false, false});
  s.customSets.push_back({HelmAbility::Vanity, "part_red", "part_redFx", true, false});
  StartRunning();
  Helmet* helmet = a().helmet;
  ASSERT_TRUE(helmet->BuildSelection({s}));
  profile().SetCurrentHelmet(Helmets::HelmType::antler);
  auto* style = character->characterRoot->gameObject()->GetComponent<FigureStyle>();
  ASSERT_NE(style, nullptr);
  style->Sync();
  const FigureLook bare = style->look;
  // The comparison at the end would prove nothing if the figure already wore a helmet here.
  ASSERT_EQ(bare.helmet.shape, FigureHelm::None);
  struct Case {
    bool themeWorn;
    engine::Color shell;
    FigureHelmMark mark;
  };
  const Case cases[] = {
      {false, {0.0f, 0.0f, 1.0f, 1.0f}, FigureHelmMark::None},
      {true, {1.0f, 0.0f, 0.0f, 1.0f}, FigureHelmMark::Crest},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.themeWorn ? "theme worn" : "plain");
    // The theme is the second set, which answers to slot 0. With the slot reported empty, the same
    // selection must show the plain model.
    helmet->isThemeWorn = [&c](Helmets::HelmType, int slot) { return slot == 0 && c.themeWorn; };
    profile().IncreaseUpgradeAmount(PropType::helmet, 1);
    a().Add(helmet);
    Frame();
    style->Sync();
    EXPECT_EQ(style->look.helmet.shape, FigureHelm::Antler) << "the model's own outline";
    EXPECT_TRUE(style->look.helmet.shell == c.shell);
    EXPECT_EQ(style->look.helmet.mark, c.mark);
    // Emptying the entry ends the helmet in the next frame, and that same frame must already give
    // the figure its own look back.
    helmet->Powerup->timeLeft = 0.0f;
    Frame();
    style->Sync();
    EXPECT_TRUE(style->look == bare) << "taken off, the figure is as it was";
  }
  helmet->isThemeWorn = nullptr;
}

}  // namespace
