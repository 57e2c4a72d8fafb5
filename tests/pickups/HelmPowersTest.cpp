// The helmet powers that change how the runner moves: higher jumps, a
// second jump in the air, a glide down, a blink between lanes. Each is
// measured against the bare runner, worn, paused in a flight and taken off.
#include "../run/RunFixture.h"

#include "common/EnumNames.h"
#include "engine/Animation.h"
#include "engine/Renderer.h"
#include "engine/Transform.h"
#include "pickups/Helmet.h"
#include "profile/PlayerInfo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace run_test;

namespace {

// What one jump and one lane change look like.
struct Motion {
  float rise = 0.0f;        // apex above the take-off height
  float riseTwoTaps = 0.0f;  // a second tap shortly after take-off
  // Compared with the two-tap height to show whether a third tap adds anything.
  float riseThreeTaps = 0.0f;
  int fallFrames = 0;   // apex to landing
  // 0 means the lane index had already changed when the swipe call returned.
  int laneFrames = 0;   // a swipe until the runner is in the new lane
};

struct HelmPowers : RunFixture {
  Helmet* helmet() { return game->attachment->helmet; }

  // Builds a selection of one helmet carrying just this power, makes it the current one, adds one
  // to the profile's stock and puts it on. The function is void because the ASSERT macros return
  // without a value.
  void Wear(HelmAbility ability) {
    Helmet::HelmetSelection s;
    s.helmType = Helmets::HelmType::normal;
    s.customSets.push_back({ability, "", "", false, false});
    ASSERT_TRUE(helmet()->BuildSelection({s}));
    PlayerInfo::Instance().SetCurrentHelmet(Helmets::HelmType::normal);
    PlayerInfo::Instance().IncreaseUpgradeAmount(PropType::helmet, 1);
    game->attachment->Add(helmet());
    Frame();
    ASSERT_TRUE(helmet()->isActive);
  }

  // Ground contact alone is not enough; a runner still marked as jumping or falling does not count
  // as landed.
  bool Landed() const { return character->IsDownOnGround() && !character->IsJumping() && !character->IsFalling(); }

  // Jumps from the ground, tapping again `taps - 1` times 10 frames apart.
  float Rise(int taps, int* fallFrames = nullptr) {
    // Each measurement waits for the previous one to end, so they can follow one another directly.
    // This is an EXPECT because the function returns a float.
    EXPECT_GT(FramesUntil([this] { return Landed(); }, 600), 0);
    Frames(3);
    float ground = character->transform()->position().y, top = ground;
    character->Jump();
    int apexFrame = 0, frame = 0;
    for (; frame < 600; ++frame) {
      // With `taps` at 3 the extra jumps come at frames 10 and 20; at frame 30 the quotient is 3,
      // which is no longer below `taps`.
      if (frame > 0 && frame % 10 == 0 && frame / 10 < taps) character->Jump();
      Frame();
      float y = character->transform()->position().y;
      // The strict comparison keeps the first frame at the greatest height, and the fall is
      // counted from there.
      if (y > top) {
        top = y;
        apexFrame = frame;
      }
      // The first three frames are not tested for landing, so a runner who has barely left the
      // ground does not end the loop. The break leaves `frame` at the landing frame.
      if (frame > 2 && Landed()) break;
    }
    if (fallFrames) *fallFrames = frame - apexFrame;
    return top - ground;
  }

  int LaneFrames() {
    EXPECT_GT(FramesUntil([this] { return Landed(); }, 600), 0);
    int from = character->TrackIndex();
    // Lanes run from 0 to 2. From lane 2 the only way is left, otherwise the swipe goes right, so
    // repeated measurements always have a lane to move into.
    int move = from == 2 ? -1 : 1;
    game->running->HandleSwipe(move > 0 ? SwipeDir::Right : SwipeDir::Left);
    if (character->TrackIndex() == from + move) return 0;
    return FramesUntil([this, from, move] { return character->TrackIndex() == from + move; }, 120);
  }

  // The lane change comes last and leaves the runner in another lane; the next call starts from
  // wherever that is.
  Motion Measure() {
    Motion m;
    m.rise = Rise(1, &m.fallFrames);
    m.riseTwoTaps = Rise(2);
    m.riseThreeTaps = Rise(3);
    m.laneFrames = LaneFrames();
    return m;
  }
};

enum class Worn { On, PausedInFlight, TakenOff };

struct PowerCase {
  HelmAbility ability;
  Worn worn;
};

TEST_F(HelmPowers, EachPowerActsOnlyWhileTheHelmetIsOnAndRunning) {
  using A = HelmAbility;
  // The four powers appear in all three states, and `None` only as worn, which shows that a helmet
  // without a power changes nothing.
  const PowerCase cases[] = {
      {A::None, Worn::On},          {A::Jumper, Worn::On},
      {A::DoubleJump, Worn::On},    {A::Glider, Worn::On},
      {A::Teleport, Worn::On},      {A::Jumper, Worn::PausedInFlight},
      {A::DoubleJump, Worn::PausedInFlight}, {A::Glider, Worn::PausedInFlight},
      {A::Teleport, Worn::PausedInFlight},   {A::Jumper, Worn::TakenOff},
      {A::DoubleJump, Worn::TakenOff},       {A::Glider, Worn::TakenOff},
      {A::Teleport, Worn::TakenOff},
  };
  StartRunning();
  // Taken before any helmet is put on in this run; every later expectation is relative to it.
  const Motion bare = Measure();
  ASSERT_NEAR(bare.rise, character->jumpHeightNormal, 1.5f);
  ASSERT_NEAR(bare.riseTwoTaps, bare.rise, 0.01f) << "without a power a tap in the air does not jump";
  // An ordinary lane change must take clearly longer than the single frame allowed to a teleport,
  // or that check would prove nothing.
  ASSERT_GT(bare.laneFrames, 5);

  for (const PowerCase& c : cases) {
    SCOPED_TRACE(std::string(common::EnumName(c.ability)) + (c.worn == Worn::On ? " worn" : c.worn == Worn::TakenOff ? " taken off" : " paused"));
    Wear(c.ability);
    if (c.worn == Worn::PausedInFlight) game->attachment->PauseInFlypackMode();
    if (c.worn == Worn::TakenOff) {
      // The helmet is taken off by running out its timer, which takes effect in the next frame.
      helmet()->Powerup->timeLeft = 0.0f;
      Frame();
      ASSERT_FALSE(helmet()->isActive);
    }
    const Motion m = Measure();
    // A paused or removed power is expected to measure like no power at all, so the checks below
    // need only this one value.
    const A acting = c.worn == Worn::On ? c.ability : A::None;
    EXPECT_NEAR(m.rise, acting == A::Jumper ? HelmMotion::kJumperScale * bare.rise : bare.rise, 1.5f);
    if (acting == A::DoubleJump) {
      EXPECT_GT(m.riseTwoTaps, 1.5f * bare.rise) << "the second tap jumps again from up there";
      // The third tap adds nothing within one flight, yet the second still works in this
      // measurement, so landing after the two-tap one gave the air jump back.
      EXPECT_NEAR(m.riseThreeTaps, m.riseTwoTaps, 0.01f) << "one jump in the air per landing";
    } else {
      EXPECT_NEAR(m.riseTwoTaps, m.rise, 0.01f);
    }
    // The bound is in whole frames: a bare fall of 21 frames would give 63 / 2 = 31, so the glide
    // would need at least 32. A jumper gets the wider tolerance of 8 because it falls from higher
    // up.
    if (acting == A::Glider)
      EXPECT_GT(m.fallFrames, bare.fallFrames * 3 / 2) << "the way down is a glide";
    else
      EXPECT_NEAR(m.fallFrames, bare.fallFrames, acting == A::Jumper ? 8 : 1);
    if (acting == A::Teleport)
      EXPECT_LE(m.laneFrames, 1) << "a blink";
    else
      EXPECT_NEAR(m.laneFrames, bare.laneFrames, 1);
    // The pause is undone before the reset, so the next case does not begin with the attachments
    // still paused.
    if (c.worn == Worn::PausedInFlight) game->attachment->ResumeAfterFlypack();
    game->attachment->ResetForRun();
    Frame();
  }
}

TEST_F(HelmPowers, AGlideShowsAndARollEndsItAtOnce) {
  StartRunning();
  Wear(HelmAbility::Glider);
  character->Jump();
  ASSERT_GT(FramesUntil([this] { return character->IsFalling(); }, 120), 0);
  // The glide belongs to the way down, so the test first waits for the fall and then gives the
  // speed 15 frames to settle at its steady value.
  Frames(15);
  EXPECT_NEAR(character->verticalSpeed, -HelmMotion::kGlideFallSpeed, 0.01f);
  EXPECT_TRUE(character->characterModel->IsPlaying("glide")) << "arms spread, not the plain hang";
  character->Roll();
  Frame();
  EXPECT_LT(character->verticalSpeed, -2.0f * HelmMotion::kGlideFallSpeed) << "the roll slams the runner down";
}

TEST_F(HelmPowers, AJumpingPowerFiresItsThrusterAndAHitBurstsTheHelmet) {
  // Returns null when the runner has no child of that name or the child has no particle system.
  auto effect = [this](const char* name) -> engine::ParticleSystem* {
    engine::Transform* t = character->transform()->Find(name);
    return t ? t->gameObject()->GetComponent<engine::ParticleSystem>() : nullptr;
  };
  StartRunning();
  for (HelmAbility a : {HelmAbility::None, HelmAbility::Jumper, HelmAbility::DoubleJump}) {
    SCOPED_TRACE(common::EnumName(a));
    Wear(a);
    character->Jump();
    engine::ParticleSystem* thruster = effect("HelmetThruster");
    // A thruster that does not exist and one that is not playing both count as not fired, which is
    // what a helmet without a power should give.
    EXPECT_EQ(thruster && thruster->isPlaying(), a != HelmAbility::None);
    Hit();
    Frame();
    ASSERT_FALSE(helmet()->isActive) << "the helmet took the hit";
    ASSERT_NE(effect("HelmetCrash"), nullptr);
    EXPECT_TRUE(effect("HelmetCrash")->isPlaying());
    // A thruster still playing from this round would be taken for a new firing in the next.
    if (thruster) thruster->Stop();
    // The next round starts with a jump, so the runner is given time to come down first.
    FramesUntil([this] { return Landed(); }, 600);
    game->attachment->ResetForRun();
    Frame();
  }
}

}  // namespace
