/*
 * Plays whole runs of Game on a hand-stepped clock, from the menu through the intro and running to
 * deaths, revives, head starts and the distance count. The fixture has already stepped one frame,
 * so a test begins in the menu, and StartRunning goes on until the running state has taken over.
 * Hits are raised straight on the character's event, without any collision. Time moves only when
 * frames are asked for, so a wait is measured as a frame count times kStep. A revive is followed
 * by a pause, which the test has to lift itself.
 */
#include "RunFixture.h"
#include "engine/Animation.h"
#include "engine/Camera.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "pickups/Helmet.h"
#include "pickups/Shield.h"
#include "profile/PlayerInfo.h"
#include "progression/AchievesManager.h"
#include "progression/TasksManager.h"
#include "services/ANALYTICS.h"
#include "track/MovingTrain.h"
#include "track/TrackObject.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace run_test;
using HitType = Character::CriticalHitType;

namespace {

struct GameRun : RunFixture {
  // True while the revive offer is the current popup; mostly the stopping condition for measuring
  // how long a death takes to reach it.
  bool PopupQueued() const { return ui->GetCurrentPopupName() == "SaveMePopup"; }
};

}  // namespace

TEST_F(GameRun, MenuIsStagedAtStart) {
  EXPECT_EQ(ui->GetTopScreenName(), "FrontUI");
  EXPECT_TRUE(game->IsInTopMenu);
  EXPECT_FALSE(game->IsInGame);
  EXPECT_EQ(game->characterState, nullptr);
  // The expected angle is worked out from the camera's own aspect, so the check does not depend on
  // the screen's shape.
  EXPECT_NEAR(camera->Camera()->fieldOfView, GameCamera::FieldOfViewFor(game->menuFOV, camera->Camera()->aspect()), 1e-4f);
}

TEST_F(GameRun, IntroHandsOverToRunningWhenTheIntroRunClipHasPlayed) {
  auto* analytics = e.scene().CreateObject("Analytics")->AddComponent<ANALYTICS>();
  // With two lengths, an intro of fixed duration cannot pass: 1.5 s has to give about 91 frames
  // and 0.5 s about 31.
  for (float clip : {1.5f, 0.5f}) {
    character->characterAnimation->State("introRun")->length = clip;
    int started = 0;
    auto sub = Game::OnGameStarted().Add([&] { ++started; });
    game->StartNewRun(false);
    // No frame has run yet, so the event, the flags, the analytics entry and the stored key must
    // all come from StartNewRun itself.
    EXPECT_EQ(started, 1);
    EXPECT_TRUE(game->IsInGame);
    EXPECT_FALSE(game->IsInTopMenu);
    EXPECT_EQ(analytics->lastEvent(), "LevelStart0");
    EXPECT_TRUE(e.prefs().HasKey("newRunTime"));

    int frames = FramesUntil([this] { return IsRunning(); });
    // One frame starts the intro, then the blend lasts the clip's length.
    EXPECT_NEAR(frames, 1 + clip * 60.0f, 1.5f) << "clip " << clip;
    EXPECT_EQ(camera->state, GameCamera::CemaraState::InGame);
    EXPECT_NEAR(camera->Camera()->fieldOfView, GameCamera::FieldOfViewFor(game->running->cameraFOV, camera->Camera()->aspect()), 1e-4f);
    EXPECT_TRUE(game->isReadyForSlideinPowerups);

    Frames(60);
    EXPECT_GT(character->z, 100.0f) << "the running state moves the runner at the curve's speed";
    // The second clip length has to start from the menu as well.
    game->StartTopMenu();
    Frame();
    ASSERT_TRUE(game->IsInTopMenu);
  }
}

TEST_F(GameRun, HitsWithoutACharacterStateAreIgnored) {
  game->StartNewRun(false);
  Frames(10);  // in the intro
  // No state is there yet to receive the hit. The intro must still reach running afterwards;
  // FramesUntil would return -1 if it stalled.
  Hit();
  EXPECT_FALSE(game->isDead);
  EXPECT_GT(FramesUntil([this] { return IsRunning(); }), 0);
}

TEST_F(GameRun, TheHelmetTakesTheHitAndTheRunGoesOn) {
  StartRunning();
  PlayerInfo::Instance().IncreaseUpgradeAmount(PropType::helmet, 1);
  // Read after the increase, so whatever the profile already held does not matter.
  int stock = PlayerInfo::Instance().GetUpgradeAmount(PropType::helmet);
  game->attachment->Add(game->attachment->helmet);
  Frame();
  // Held in a local so that the remaining time can be read after the hit, whatever the helmet does
  // with its own field.
  GameStats::Powerup entry = game->attachment->helmet->Powerup;
  ASSERT_TRUE(entry);
  EXPECT_EQ(PlayerInfo::Instance().GetUpgradeAmount(PropType::helmet), stock - 1) << "putting it on spends one";
  Hit();
  EXPECT_FALSE(game->isDead);
  EXPECT_TRUE(IsRunning());
  EXPECT_EQ(entry->timeLeft, 0.0f);
  // The hit takes the timer to zero at once, while the helmet's removal is looked for only after a
  // frame.
  Frame();
  EXPECT_FALSE(game->attachment->IsActive(game->attachment->helmet));
  EXPECT_FALSE(game->attachment->helmet->isActive);
  Hit();
  EXPECT_TRUE(game->isDead) << "without the helmet the next hit ends the run";
}

TEST_F(GameRun, OnTheTutorialTrackAHitReturnsToTheCheckpoint) {
  StartRunning();
  // The bare track has no tutorial piece, so the flag is set by hand.
  track->SetIsRunningOnTutorialTrack(true);
  Frames(30);
  Hit();
  EXPECT_FALSE(game->isDead);
  EXPECT_TRUE(game->goingBackToCheckpoint);
  EXPECT_EQ(game->characterState, nullptr);
  game->Die();  // a second death during the return is ignored
  EXPECT_FALSE(game->isDead);
  int frames = FramesUntil([this] { return IsRunning(); });
  // The three spans add up to 2.5 s, about 150 frames; the tolerance of 0.05 s is three frames.
  EXPECT_NEAR(frames * kStep, 0.7 + 1.0 + 0.8, 0.05);
  EXPECT_FALSE(game->goingBackToCheckpoint);
  EXPECT_FALSE(PopupQueued());
}

TEST_F(GameRun, JetpackAndSprintIgnoreCriticalHits) {
  StartRunning();
  game->StartFlypack();
  Hit();
  EXPECT_FALSE(game->isDead);
  Frames(2);
  game->Megaheadstart();
  Frame();
  ASSERT_TRUE(game->IsInSprintMode());
  // This hit must leave the sprint state in place, not just the runner alive.
  Hit();
  EXPECT_FALSE(game->isDead);
  EXPECT_TRUE(game->IsInSprintMode());
}

// All five kinds of hit share one run. Deaths of type Hit shake the camera and put the train on
// autopilot, FixedPoint deaths do neither, and the loop has to clear what the previous death left
// behind.
TEST_F(GameRun, DeathKindDecidesShakeAndTrainAutopilot) {
  // A train a little way ahead of the runner, running.
  engine::GameObject* trainObject = e.scene().CreateObject("Train");
  engine::GameObject* body = e.scene().CreateObject("Body", trainObject->transform());
  body->AddComponent<engine::BoxCollider>()->SetSize({16.0f, 22.0f, 80.0f});
  auto* train = trainObject->AddComponent<MovingTrain>();
  struct Case {
    HitType hit;
    DieType die;
  };
  const Case cases[] = {{HitType::Scene, DieType::FixedPoint},
                        {HitType::Gear, DieType::Hit},
                        {HitType::MovingTrain, DieType::Hit},
                        {HitType::Fall, DieType::FixedPoint},
                        {HitType::None, DieType::Hit}};
  StartRunning();
  for (const Case& c : cases) {
    // A shake left over from the case before would make a FixedPoint death look as if it shook.
    camera->IsCameraShaking = false;
    // The runner has moved since the last case, so the train is placed 60 units ahead of it again.
    // Activating it must also leave the autopilot off, or the check after the hit would prove
    // nothing.
    trainObject->transform()->SetPosition(character->transform()->position() + character->transform()->forward() * 60.0f);
    TrackObject::For(trainObject)->Activate();
    ASSERT_FALSE(train->autoPilot);
    int ended = 0;
    auto sub = Game::OnGameEnded().Add([&] { ++ended; });
    Hit(c.hit);
    bool hit = c.die == DieType::Hit;
    EXPECT_TRUE(game->isDead);
    EXPECT_EQ(game->dieType, c.die);
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(stats->pausePowerups);
    EXPECT_EQ(camera->IsCameraShaking, hit) << "a fixed-point death does not shake";
    if (hit) {
      EXPECT_FLOAT_EQ(camera->CameraShakeMagnitude, 0.15f);
    }
    EXPECT_EQ(train->autoPilot, hit);
    game->Revive();
    game->TriggerPause(false, false);
    Frames(10);
  }
}

TEST_F(GameRun, TheDeathsShakeEndsWithTheDeathNotAfterTheRevive) {
  StartRunning();
  Hit(HitType::Gear);
  ASSERT_TRUE(camera->IsCameraShaking);
  Frames(60);  // the camera holds still while the runner is dead
  game->Revive();
  EXPECT_FALSE(camera->IsCameraShaking);
  ASSERT_GT(FramesUntil([this] { return game->isPaused(); }), 0);
  // Taken while paused, so the difference below is the movement of a single frame. The camera may
  // well move forward with the runner, which is why only x is compared.
  engine::Vec3 before = camera->transform()->position();
  game->TriggerPause(false, false);
  Frame();
  engine::Vec3 moved = camera->transform()->position() - before;
  EXPECT_LT(std::fabs(moved.x), 0.05f) << "no sideways shake after the revive";
}

TEST_F(GameRun, ARevivedRunnerGetsBackTheCornerWindowItsDeathClosed) {
  StartRunning();
  // The pass without a window matters as much as the other: a revive that simply opened the window
  // each time would fail it.
  for (bool open : {true, false}) {
    SCOPED_TRACE(open ? "window open at death" : "no window");
    game->running->willTurnNextSegment = open;
    Hit(HitType::Gear);
    EXPECT_FALSE(game->running->willTurnNextSegment);
    ASSERT_GT(FramesUntil([this] { return ui->GetCurrentPopupName() == "SaveMePopup"; }), 0);
    ui->ClosePopup();
    game->Revive();
    ASSERT_GT(FramesUntil([this] { return game->isPaused(); }), 0);  // the countdown after a revive
    game->TriggerPause(false, false);
    Frame();
    EXPECT_EQ(game->running->willTurnNextSegment, open);
    // Closed by hand so that the next ten frames run with no corner pending.
    game->running->willTurnNextSegment = false;
    Frames(10);
  }
}

TEST_F(GameRun, ARunnerKilledInTheAirWithoutItsControllerFallsToThePath) {
  // On a slope the runner moves without the controller, whose grounded flag
  // then says nothing; the path is the ground.
  StartRunning();
  Frames(10);
  character->Jump();
  Frames(12);
  // This is the height of the path and not of the jumping runner, whose transform must be more
  // than 5 units above it.
  float path = character->currentPosition.y;
  ASSERT_GT(character->transform()->position().y, path + 5.0f);
  character->characterController->SetEnabled(false);
  Hit(HitType::Gear);
  int queued = FramesUntil([this] { return PopupQueued(); });
  ASSERT_GT(queued, 0);
  EXPECT_LT(queued * kStep, 2.0) << "it landed, not waited out the three seconds";
  EXPECT_NEAR(character->transform()->position().y, path, 0.7f);
  character->characterController->SetEnabled(true);
}

TEST_F(GameRun, DeathQueuesTheSaveMePopupHalfASecondAfterLanding) {
  StartRunning();
  Frames(30);
  character->Jump();
  Frames(10);
  Hit();
  ASSERT_TRUE(game->isDead);
  int landed = FramesUntil([this] { return character->characterController->isGrounded(); });
  ASSERT_GT(landed, 5) << "the runner was in the air";
  // The count starts anew at the landing, so it covers only the wait after it: 0.5 s is 30 frames,
  // with 2.5 frames of leeway.
  int queued = FramesUntil([this] { return PopupQueued(); });
  EXPECT_NEAR(queued * kStep, 0.5, 2.5 * kStep);
  EXPECT_GT(TasksManager::Instance().Progress(TaskTarget::TimeDeath), 0);
}

TEST_F(GameRun, AFallThatNeverLandsStillQueuesThePopupAfterThreeSeconds) {
  StartRunning();
  // Far above anything: three seconds of falling cover only 900 units.
  character->transform()->SetPosition({0.0f, 5000.0f, character->z});
  Hit(HitType::Fall);
  int queued = FramesUntil([this] { return PopupQueued(); });
  // Three seconds of waiting for a landing and the usual half second after it make 3.5 s, or 210
  // frames.
  EXPECT_NEAR(queued * kStep, 3.5, 4.5 * kStep);  // each hand-over between routines takes a frame
}

TEST_F(GameRun, AShieldAtDeathIsEndedWithItsTimer) {
  StartRunning();
  game->attachment->Add(game->attachment->shield);
  Frame();
  GameStats::Powerup entry = game->attachment->shield->powerup;
  ASSERT_TRUE(entry);
  Hit();
  EXPECT_TRUE(game->isDead) << "the shield's rescue happens before a critical hit";
  // No frame has passed since the hit, so the shield cannot wait for its next update to end.
  EXPECT_FALSE(game->attachment->shield->IsActive()) << "it acts on its end request at once";
  EXPECT_FALSE(game->attachment->IsActive(game->attachment->shield));
  EXPECT_EQ(entry->timeLeft, 0.0f);
}

TEST_F(GameRun, ReviveRunsOnShieldedPausesAndShowsTheMarkersForFourSeconds) {
  StartRunning();
  Frames(30);
  Hit();
  ASSERT_GT(FramesUntil([this] { return PopupQueued(); }), 0);
  ui->ClosePopup();
  float zBefore = character->z;

  game->Revive();
  // Everything checked up to the first wait is done by the Revive call itself, as no frame has run
  // since.
  EXPECT_TRUE(IsRunning());
  EXPECT_FALSE(game->isDead);
  EXPECT_EQ(game->dieType, DieType::None);
  EXPECT_TRUE(game->IsInGame);
  EXPECT_FALSE(stats->pausePowerups);
  EXPECT_TRUE(game->attachment->IsActive(game->attachment->shield));
  EXPECT_TRUE(game->attachment->shield->Revive);
  EXPECT_TRUE(track->showInvincibleRecursiveVisibility);

  // Both spans below are measured in game time. The 120 paused frames therefore add nothing to the
  // four seconds of the markers.
  float revivedAt = e.time().time();
  int paused = FramesUntil([this] { return game->isPaused(); });
  EXPECT_NEAR(e.time().time() - revivedAt, 0.1f, 1.5f * kStep);
  EXPECT_GT(paused, 0);
  EXPECT_EQ(e.time().timeScale(), 0.0f);
  Frames(120);  // the HUD's countdown, on real time; game time stands still
  EXPECT_TRUE(game->isPaused());
  game->TriggerPause(false, false);

  int shown = FramesUntil([this] { return !track->showInvincibleRecursiveVisibility; });
  ASSERT_GT(shown, 0);
  EXPECT_NEAR(e.time().time() - revivedAt, 4.0f, 1.5f * kStep);
  EXPECT_GT(character->z, zBefore) << "running again";
}

TEST_F(GameRun, SkipReviveReachesTheGameOverScreenOneFrameAfterTheMenu) {
  StartRunning();
  Hit();
  ASSERT_GT(FramesUntil([this] { return PopupQueued(); }), 0);
  ui->ClosePopup();
  // The routine is kept so that the change to another one can be seen by comparing the two; it has
  // to come after 0.1 s, about six frames.
  engine::Routine dying = game->currentThread;
  game->StartCoroutine(game->SkipRevive());
  int switched = FramesUntil([&] { return !game->currentThread.SameAs(dying); });
  EXPECT_NEAR(switched * kStep, 0.1, 1.5 * kStep);
  // The new routine is in place but has not shown its screen yet; that takes the frame below.
  EXPECT_NE(ui->GetTopScreenName(), "GameoverUI");
  Frame();
  EXPECT_TRUE(game->IsInTopMenu);
  EXPECT_FALSE(game->IsInGame);
  EXPECT_FALSE(game->isDead);
  EXPECT_EQ(ui->GetTopScreenName(), "GameoverUI");
  EXPECT_EQ(PlayerInfo::Instance().numberOfRuns(), 1);
}

TEST_F(GameRun, HeadStartOnlyOnceAndNeverAfterDeath) {
  StartRunning();
  int inputs = 0;
  // The event is raised by each call, granted or not, so the count goes 1, 2, 3 although only the
  // first call starts a sprint.
  auto sub = game->OnTurboHeadstartInput.Add([&] { ++inputs; });
  game->Megaheadstart();
  ASSERT_TRUE(game->IsInSprintMode());
  EXPECT_EQ(game->sprint->powerType, PropType::headstart2000);
  Frames(10);
  engine::Routine before = game->currentThread;
  game->Megaheadstart();
  EXPECT_TRUE(game->currentThread.SameAs(before)) << "a second head start changes nothing";
  EXPECT_EQ(inputs, 2);
  ASSERT_GT(FramesUntil([this] { return IsRunning(); }), 0);
  Hit();
  game->Megaheadstart();
  EXPECT_FALSE(game->IsInSprintMode());
  EXPECT_EQ(inputs, 3);
}

TEST_F(GameRun, AHeadStartLeftForTheMenuDoesNotBlockTheNextOne) {
  StartRunning();
  game->Megaheadstart();
  Frames(10);
  ASSERT_TRUE(game->IsInSprintMode());
  game->StartTopMenu();
  Frame();
  // The sprint was cut off before its own end, so leaving it has to clear the flag.
  EXPECT_FALSE(game->sprint->isActive);
  StartRunning();
  game->Megaheadstart();
  EXPECT_TRUE(game->IsInSprintMode());
}

TEST_F(GameRun, MetresRoundHalvesToTheEvenNeighbour) {
  struct Case {
    float metres;  // the runner's distance in metres
    float shown;
  };
  // Exact halves go to the even side, so 2.5 gives 2 but 3.5 gives 4. The values 2.49 and 2.51
  // show that anything off the half goes to the nearer number.
  const Case cases[] = {{2.5f, 2.0f}, {3.5f, 4.0f}, {2.49f, 2.0f}, {2.51f, 3.0f}, {0.5f, 0.0f}, {10.5f, 10.0f}};
  for (const Case& c : cases) {
    character->z = c.metres * game->distancePerMeter;
    game->UpdateMeters();
    EXPECT_EQ(stats->meters, c.shown) << c.metres << " m";
  }
}

TEST_F(GameRun, DistanceAchievementsAreReportedWhileNoCoinIsTaken) {
  character->z = 257.0f * game->distancePerMeter;
  game->UpdateMeters();
  AchievesManager& a = AchievesManager::Instance();
  // A tenth of 257 is 25.7, so the expected 25 is cut down and not rounded to 26.
  EXPECT_EQ(a.LastReported(AchieveType::Stingy), 25);
  EXPECT_EQ(a.LastReported(AchieveType::AllergictoGold), 25);
  // The coin comes before the longer distance, so the update at 400 m must leave the earlier
  // report standing.
  stats->SetCoins(1);
  character->z = 400.0f * game->distancePerMeter;
  game->UpdateMeters();
  EXPECT_EQ(a.LastReported(AchieveType::MiserRun), 25) << "a coin ends the coinless run";
}
