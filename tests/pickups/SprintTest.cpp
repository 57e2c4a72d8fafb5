// The sprint's timeline (speed-up, cruise, cool-down, hand-back), its
// durations from the catalogue and the HUD skill, a restart by a second
// pickup, and the head start rule.
#include "../run/RunFixture.h"

#include "engine/Camera.h"
#include "engine/physics/CharacterController.h"
#include "pickups/CharacterAttachmentCollection.h"
#include "pickups/Shield.h"
#include "pickups/Sprint.h"
#include "pickups/Upgrades.h"
#include "profile/PlayerInfo.h"
#include "ui/IngameScreen.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace run_test;

namespace {

// The helpers pin the two inputs of a sprint, the run speed and the catalogue length, and then
// step whole frames, so the times checked below are counted in frames.
struct Sprinting : RunFixture {
  void FlatCurve(float speed) {
    // With min and max equal the run has no ramp of its own, so a change in speed comes from the
    // sprint.
    game->currentSpeedInfo.min = game->currentSpeedInfo.max = speed;
  }
  // The catalogue's sprint length, whatever the shipped level 0 says.
  void SprintSeconds(const char* seconds) {
    // The entry is dumped to text first and stored as a string, because the catalogue holds JSON
    // texts inside its outer object.
    Upgrades::Instance().LoadText(
        nlohmann::json{{"sprint", nlohmann::json{{"durations", seconds}, {"numberOfTiers", 1}}.dump()}}.dump());
  }
  float SpeedAfter(double seconds) {
    // Adding 0.5 rounds to the nearest frame; a product that lands just under a whole number would
    // otherwise lose one.
    Frames(static_cast<int>(seconds * 60.0 + 0.5));
    return game->currentSpeed;
  }
};

TEST_F(Sprinting, APickupSprintOfFiveSecondsAtSpeed150) {
  SprintSeconds("5");
  StartRunning();
  FlatCurve(150.0f);
  Frames(2);
  ASSERT_NEAR(game->currentSpeed, 150.0f, 0.01f);
  game->PickupSprint();
  // Half of the climb from 150 to 300 is 225. One frame of that climb is 2.5, so the tolerance of
  // 4 forgives a frame either way.
  EXPECT_NEAR(SpeedAfter(0.5), 225.0f, 4.0f) << "half way up the first second";
  EXPECT_NEAR(SpeedAfter(0.6), 300.0f, 0.01f);
  // 0.5 + 0.6 + 3.8 is 4.9 s, just short of the end of the cruise.
  EXPECT_NEAR(SpeedAfter(3.8), 300.0f, 0.01f) << "holds to 5 s";
  EXPECT_TRUE(game->sprint->inColding || game->IsInSprintMode());
  float cooling = SpeedAfter(0.5);
  EXPECT_TRUE(game->sprint->inColding);
  EXPECT_LT(cooling, 300.0f);
  EXPECT_GT(cooling, 150.0f);
  int frames = FramesUntil([this] { return IsRunning(); });
  EXPECT_NEAR(5.4 + frames * kStep, 7.0, 0.1) << "running again after about 7 s";
  EXPECT_NEAR(game->currentSpeed, 150.0f, 0.01f);
  EXPECT_FALSE(game->sprint->isActive);
}

TEST_F(Sprinting, TheFieldOfViewWidensAndComesBack) {
  StartRunning();
  engine::Camera* cam = camera->Camera();
  // Both configured angles are divided by the aspect before they are compared with the camera's
  // own value.
  float base = game->running->cameraFOV / cam->aspect();
  game->PickupSprint();
  Frames(70);
  EXPECT_NEAR(cam->fieldOfView, (game->running->cameraFOV + game->sprint->FOV) / cam->aspect(), 0.01f);
  FramesUntil([this] { return IsRunning(); });
  Frames(70);
  EXPECT_NEAR(cam->fieldOfView, base, 0.01f);
}

TEST_F(Sprinting, AHudSkillOfThreeSecondsGivesTwo) {
  auto* hud = e.scene().CreateObject("Hud")->AddComponent<IngameScreen>();
  StartRunning();
  hud->inSkillTime = true;
  hud->SkillTime = 3.0f;
  game->ChangeState(game->sprint);
  Frame();
  ASSERT_TRUE(game->sprint->Powerup);
  // One frame has already been counted off, which the tolerance of 0.02 s covers.
  EXPECT_NEAR(game->sprint->Powerup->timeLeft, 2.0f, 0.02f);
  int frames = FramesUntil([this] { return game->sprint->inColding; });
  EXPECT_NEAR(frames * kStep, 2.0, 0.05);
  hud->inSkillTime = false;
}

TEST_F(Sprinting, ASecondPickupRestartsWithTheFullDuration) {
  SprintSeconds("5");
  StartRunning();
  FlatCurve(150.0f);
  game->PickupSprint();
  // 180 frames are 3 s, so 2 s remain. A pickup that was ignored would cool down after 2 s and one
  // that added its time after 7 s; only a restart gives 5 s.
  Frames(180);
  game->PickupSprint();
  int frames = FramesUntil([this] { return game->sprint->inColding; });
  EXPECT_NEAR(frames * kStep, 5.0, 0.05);
}

TEST_F(Sprinting, AHeadStartRunsItsCatalogueTimeAtItsSpeedAndAnotherDoesNothing) {
  StartRunning();
  int inputs = 0;
  auto sub = game->OnTurboHeadstartInput.Add([&] { ++inputs; });
  game->Megaheadstart();
  Frames(90);
  EXPECT_NEAR(game->currentSpeed, PlayerInfo::Instance().GetPowerupSpeed(PropType::headstart2000), 0.01f);
  float left = game->sprint->Powerup ? game->sprint->Powerup->timeLeft : -1.0f;
  game->Megaheadstart();  // during the head start: nothing changes
  Frame();
  // The refused call still raises the input event, so listeners must not take the event as proof
  // that a head start began.
  EXPECT_EQ(inputs, 2);
  ASSERT_TRUE(game->sprint->Powerup);
  EXPECT_EQ(game->sprint->Powerup->timeLeft, left);
  EXPECT_TRUE(game->sprint->headStart);
  int frames = FramesUntil([this] { return game->sprint->inColding; });
  float expected = PlayerInfo::Instance().GetPowerupDuration(PropType::headstart2000) + game->sprint->fovTransition;
  // The 90 frames run earlier are added back; the single frame after the second call is not, and
  // fits in the tolerance.
  EXPECT_NEAR(90 * kStep + frames * kStep, expected, 0.05);
}

}  // namespace

namespace {

TEST_F(Sprinting, ASprintCutShortByAnotherStateGivesBackWhatItSwitchedOff) {
  StartRunning();
  game->attachment->Add(game->attachment->shield);
  Frame();
  game->PickupSprint();
  Frames(30);
  ASSERT_FALSE(character->characterController->enabled());
  ASSERT_TRUE(game->attachment->shield->paused);
  game->StartFlypack();
  // No frame runs between the state change and these checks, so the sprint must restore the
  // collider and the shield while it is being left, not in a later update.
  EXPECT_FALSE(game->sprint->isActive);
  EXPECT_TRUE(character->characterController->enabled()) << "the runner keeps its collider";
  EXPECT_FALSE(game->attachment->shield->paused);
  game->PickupSprint();
  EXPECT_TRUE(game->IsInSprintMode()) << "and a later sprint starts as usual";
}

}  // namespace
