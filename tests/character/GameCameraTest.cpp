// The run camera against a runner placed by hand: framing, the focus height
// over the path, authored piece offsets, shakes, the field-of-view pulse, and
// the moments it must hold still.
#include "character/Character.h"
#include "character/GameCamera.h"
#include "engine/Animation.h"
#include "engine/Camera.h"
#include "run/RunFixture.h"
#include "track/TrackFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using engine::Vec3;

namespace {

constexpr double kStep = 1.0 / 60.0;

void ExpectNear(const Vec3& a, const Vec3& b, float eps, const std::string& what = "") {
  EXPECT_NEAR(a.x, b.x, eps) << what;
  EXPECT_NEAR(a.y, b.y, eps) << what;
  EXPECT_NEAR(a.z, b.z, eps) << what;
}

// The camera, the stand-in runner and a straight piece at the origin; no
// Game, so the running framing applies and nothing moves the runner but
// the test.
struct CameraWorld : ::testing::Test {
  TrackWorld world;
  GameCamera* camera = nullptr;
  Character* runner = nullptr;
  TrackPiece* flat = nullptr;
  float spacing = 0.0f;

  CameraWorld() {
    camera = GameCamera::Instance();
    runner = world.engine().scene().CreateObject("Character")->AddComponent<Character>();
    flat = world.PathPiece(PieceType::ZForestStaight, {Vec3(0.0f), Vec3(0.0f, 0.0f, 200.0f)}, 0.0f, "flat");
    world.MakeRoot(flat);
    spacing = world.track().trackSpacing;
    world.Frames(1);  // the runner starts (and restarts itself)
  }

  // Puts the runner in a lane at height y, facing yaw degrees, `along` units
  // down a centre line that starts at the origin at path height pathY.
  void Place(int lane, float y, bool grounded, float yaw = 0.0f, float along = 0.0f, float pathY = 0.0f) {
    engine::Quat facing = engine::Euler(0.0f, yaw, 0.0f);
    runner->currentPosition = Vec3(0.0f, pathY, 0.0f) + facing * engine::kForward * along;
    runner->x = world.track().GetTrackX(lane);
    Vec3 beside = runner->currentPosition + facing * engine::kRight * (runner->x - spacing);
    runner->transform()->SetPositionAndRotation({beside.x, y, beside.z}, facing);
    runner->IsGrounded = grounded;
    runner->isJumping = !grounded;
    runner->OnTrackPiece = flat;
  }

  void Step(int frames = 1, double dt = kStep) {
    for (int i = 0; i < frames; ++i) {
      world.engine().Frame(dt);
      camera->OnLateUpdate(false);
    }
  }

  Vec3 CameraAt() const { return camera->transform()->position(); }
  Vec3 FocusAt() const { return camera->FocusObject->position(); }
};

}  // namespace

// --- framing ------------------------------------------------------------------

TEST_F(CameraWorld, SettlesBehindTheFocusWhichLeansThreeQuartersTowardsTheRunnersLane) {
  struct Case {
    int lane;
    float yaw;
  };
  const float fh = camera->mRunFocusHeight, fd = camera->mRunFocusDistance;
  const float h = camera->mRunFollowHeight, d = camera->mRunFollowDistance;
  for (Case c : {Case{0, 0.0f}, Case{1, 0.0f}, Case{2, 0.0f}, Case{0, 90.0f}, Case{2, -90.0f}}) {
    std::string what = "lane " + std::to_string(c.lane) + " facing " + std::to_string(c.yaw);
    engine::Quat facing = engine::Euler(0.0f, c.yaw, 0.0f);
    Vec3 forward = facing * engine::kForward, right = facing * engine::kRight;
    Place(c.lane, 0.0f, true, c.yaw, 50.0f);
    // Settled at once by a reset, and again by easing after arriving from the middle lane.
    for (bool eased : {false, true}) {
      if (eased) {
        Place(1, 0.0f, true, c.yaw, 50.0f);
        camera->StartReset();
        Place(c.lane, 0.0f, true, c.yaw, 50.0f);
        Step(600);
      } else {
        camera->StartReset();
      }
      std::string how = what + (eased ? " eased" : " reset");
      Vec3 middle = runner->currentPosition;
      Vec3 focus = middle + engine::kUp * fh + forward * fd + right * (0.75f * (runner->x - spacing));
      ExpectNear(FocusAt(), focus, 1e-3f, how);
      // Behind the focus along the runner's facing, raised by the follow height.
      ExpectNear(CameraAt(), focus - forward * d + engine::kUp * h, 1e-2f, how);
      ExpectNear(camera->transform()->forward(), engine::Normalize(focus - CameraAt()), 1e-4f, how);
    }
  }
}

TEST_F(CameraWorld, YawFollowsAWrappedTurnTheShortWayRound) {
  Place(1, 0.0f, true, 170.0f, 10.0f);
  camera->StartReset();
  EXPECT_NEAR(camera->mCurrentYaw, 170.0f, 1e-3f);
  Place(1, 0.0f, true, -170.0f, 10.0f);  // 20 degrees further on, across the wrap
  Step();
  float turned = engine::DeltaAngle(170.0f, camera->mCurrentYaw);
  EXPECT_NEAR(turned, 20.0f * camera->SmoothRotationSpeed * static_cast<float>(kStep), 1e-3f);
  Step(600);
  EXPECT_NEAR(engine::DeltaAngle(camera->mCurrentYaw, -170.0f), 0.0f, 1e-2f);
  Vec3 behind = CameraAt() - FocusAt();
  behind.y = 0.0f;
  ExpectNear(engine::Normalize(behind), -(runner->transform()->forward()), 1e-3f);
}

TEST_F(CameraWorld, BetweenResetSettlesTheNewFramingWithoutMovingTheCamera) {
  Place(1, 0.0f, true);
  camera->StartReset();
  Vec3 before = CameraAt();
  camera->mRunFollowHeight += 12.0f;  // a new pitch and distance to settle on
  Place(0, 0.0f, true, 90.0f, 20.0f);  // a turn into the left lane
  camera->BetweenReset();
  ExpectNear(CameraAt(), before, 1e-5f, "the camera itself stays put");
  EXPECT_FLOAT_EQ(camera->mCurrentPitch, camera->mTargetPitch);
  EXPECT_FLOAT_EQ(camera->mCurrentDistance, camera->mTargetDistance);
  EXPECT_FLOAT_EQ(camera->mCurrentFocusXOffset, -0.75f * spacing);
  // The next frame stands at the new pitch and distance at once; only the yaw still eases.
  Step();
  Vec3 offset = CameraAt() - FocusAt();
  EXPECT_NEAR(glm::length(offset), camera->mTargetDistance, 1e-3f);
  EXPECT_NEAR(offset.y, camera->mRunFollowHeight, 1e-2f);
  EXPECT_LT(camera->mCurrentYaw, 45.0f);
}

// --- focus height over the path ----------------------------------------------------

TEST_F(CameraWorld, FocusHeightFollowsWhatTheRunnerStandsOnButNotItsJumps) {
  camera->mRunFocusHeight = camera->mJumpFocusHeight = 0.0f;  // the focus sits on the level it follows
  TrackPiece* slope = world.PathPiece(PieceType::ZForestSlope, {Vec3(0.0f), Vec3(0.0f, 0.0f, 200.0f)}, 0.0f, "slope");
  slope->transform()->SetPosition(engine::kZero);
  struct Case {
    const char* name;
    float from;      // the level the runner stood on before (grounded)
    float y;         // where the runner is now
    bool grounded;
    bool onSlope;
    bool onPiece;
    float level;     // the level the focus settles on
  };
  const Case cases[] = {
      {"a jump from the ground", 0.0f, 15.0f, false, false, true, 0.0f},
      {"landing on a raised surface", 0.0f, 12.0f, true, false, true, 12.0f},
      {"a jump from the raised surface", 12.0f, 20.0f, false, false, true, 12.0f},
      {"falling below the raised level", 12.0f, 6.0f, false, false, true, 0.0f},
      {"airborne over a slope", 12.0f, 20.0f, false, true, true, 0.0f},
      {"off the track", 12.0f, 0.0f, true, false, false, 12.0f},
  };
  for (const Case& c : cases) {
    Place(1, c.from, true);
    camera->StartReset();
    Step(600);  // settle on the starting level
    ASSERT_NEAR(FocusAt().y, c.from, 1e-2f) << c.name;
    Place(1, c.y, c.grounded, 0.0f, 5.0f);
    if (c.onSlope) runner->OnTrackPiece = slope;
    if (!c.onPiece) runner->OnTrackPiece = nullptr;
    Step();
    float first = FocusAt().y;
    if (c.level != c.from) {
      // Eased, not cut.
      EXPECT_GT(std::fabs(first - c.from), 1e-4f) << c.name;
      EXPECT_GT(std::fabs(first - c.level), 0.5f) << c.name;
    }
    Step(600);
    EXPECT_NEAR(FocusAt().y, c.level, 1e-2f) << c.name;
  }
}

TEST_F(CameraWorld, AResetPutsTheFocusAtTheRunnersOwnHeight) {
  camera->mRunFocusHeight = camera->mJumpFocusHeight = 0.0f;
  Place(1, 7.0f, false);
  camera->StartReset();
  EXPECT_NEAR(FocusAt().y, 7.0f, 1e-4f);
  EXPECT_FLOAT_EQ(camera->mLastFocusY, 0.0f);
  // The next frame eases from the path again: the reset does not remember the height.
  Step();
  EXPECT_LT(FocusAt().y, 1.0f);
}

// --- authored offsets along a piece ---------------------------------------------------

TEST_F(CameraWorld, PieceOffsetsAreBlendedBetweenTheTwoNearestPathLocations) {
  TrackPiece* piece = world.PathPiece(PieceType::ZForestStaight, {Vec3(0.0f), Vec3(0.0f, 0.0f, 50.0f), Vec3(0.0f, 0.0f, 100.0f)},
                                      0.0f, "offsets");
  piece->transform()->SetPosition(engine::kZero);
  // The alternate exit bends off to the right.
  std::vector<engine::Transform*> alternate;
  for (Vec3 p : {Vec3(0.0f), Vec3(40.0f, 0.0f, 50.0f), Vec3(80.0f, 0.0f, 100.0f)}) {
    engine::GameObject* go = world.engine().scene().CreateObject("alt", piece->transform());
    go->transform()->SetLocalPosition(p);
    alternate.push_back(go->transform());
  }
  piece->Alternate_PathLocations = alternate;
  TrackPieceData* data = piece->pieceData;
  ASSERT_NE(data, nullptr);
  const std::vector<Vec3> offsets = {Vec3(0.0f), Vec3(0.0f, 6.0f, 4.0f), Vec3(0.0f, 2.0f, 0.0f)};
  data->CameraDirectionVectors = {Vec3(0.0f), Vec3(2.0f, 0.0f, 0.0f), Vec3(0.0f)};

  struct Case {
    const char* name;
    Vec3 at;
    bool alternate;
    size_t offsets;  // how many authored offsets the piece keeps
    Vec3 expected;
  };
  const Vec3 stale(0.0f, 1.0f, 1.0f);  // left over from the piece before
  const Case cases[] = {
      {"halfway into the first segment", {0.0f, 0.0f, 25.0f}, false, 3, {0.0f, 3.0f, 2.0f}},
      // Nearest to the middle location, the segment is the one the runner is on.
      {"before the middle location", {0.0f, 0.0f, 40.0f}, false, 3, {0.0f, 4.8f, 3.2f}},
      {"after the middle location", {0.0f, 0.0f, 60.0f}, false, 3, {0.0f, 5.2f, 3.2f}},
      {"equally near two locations", {0.0f, 0.0f, 75.0f}, false, 3, {0.0f, 4.0f, 2.0f}},
      {"past the end", {0.0f, 0.0f, 120.0f}, false, 3, {0.0f, 2.0f, 0.0f}},
      // Three quarters along the alternate exit's first segment (0.96 of the main one's).
      {"on the alternate exit", {30.0f, 0.0f, 37.5f}, true, 3, {0.0f, 4.5f, 3.0f}},
      {"fewer offsets than locations", {0.0f, 0.0f, 25.0f}, false, 2, stale},
  };
  for (const Case& c : cases) {
    data->CameraPositionOffsets.assign(offsets.begin(), offsets.begin() + static_cast<long>(c.offsets));
    piece->UseAlternaterGeneratedPath = c.alternate;
    camera->currentPositionOffset = stale;
    runner->transform()->SetPosition(c.at);
    runner->OnTrackPiece = piece;
    Step();
    ExpectNear(camera->currentPositionOffset, c.expected, 1e-3f, c.name);
    // The offset raises and pushes back the camera's standing point.
    float h = camera->mRunFollowHeight + camera->currentPositionOffset.y;
    float d = camera->mRunFollowDistance + camera->currentPositionOffset.z;
    EXPECT_NEAR(camera->mTargetPitch, std::atan2(h, d) * engine::kRad2Deg, 1e-3f) << c.name;
    EXPECT_NEAR(camera->mTargetDistance, std::sqrt(h * h + d * d), 1e-3f) << c.name;
  }
  // Direction vectors are blended the same way, though nothing turns the camera by them.
  runner->transform()->SetPosition({0.0f, 0.0f, 25.0f});
  Step();
  ExpectNear(camera->currentDirectionOffset, {1.0f, 0.0f, 0.0f}, 1e-3f);
}

// --- shake -------------------------------------------------------------------------------

TEST_F(CameraWorld, AShakeSwaysInTheCamerasOwnAxesAndDecaysToNothingOverItsDuration) {
  Place(1, 0.0f, true);
  camera->StartReset();
  Step();
  const Vec3 rest = CameraAt();
  const engine::Quat facing = camera->transform()->rotation();
  camera->Shake(0.15f, 0.3f, 1.0f, 0.0f);
  EXPECT_FLOAT_EQ(camera->CameraShakeDamperRate, 0.5f);
  int shaking = 0;
  for (int frame = 1; frame <= 24; ++frame) {
    Step();
    if (!camera->IsCameraShaking) {
      ExpectNear(CameraAt(), rest, 1e-4f, "still once over");
      continue;
    }
    ++shaking;
    float e = static_cast<float>(frame * kStep);
    float m = 0.15f - 0.5f * e;
    EXPECT_NEAR(camera->CameraShakeMagnitude, m, 1e-5f) << frame;
    Vec3 sway = glm::inverse(facing) * (CameraAt() - rest);
    EXPECT_NEAR(sway.x, std::sin(e * 35.0f) * m, 1e-4f) << frame;
    EXPECT_NEAR(sway.y, std::sin(e * 50.0f) * m, 1e-4f) << frame;
    EXPECT_NEAR(sway.z, 0.0f, 1e-4f) << frame;
  }
  // 0.3 s at 60 frames a second: seventeen frames sway, the eighteenth finds it spent.
  EXPECT_EQ(shaking, 17);
}

TEST_F(CameraWorld, ShakesWithoutStrengthOrLengthAreIgnoredAndANewOneReplacesTheLast) {
  Place(1, 0.0f, true);
  camera->StartReset();
  struct Case {
    float magnitude, duration;
  };
  for (Case c : {Case{0.0f, 0.3f}, Case{0.15f, 0.0f}, Case{-0.2f, 0.3f}, Case{0.15f, -1.0f}}) {
    camera->Shake(c.magnitude, c.duration, 1.0f, 0.0f);
    camera->Shake(c.magnitude, c.duration, 1.0f, 0.5f);
    EXPECT_FALSE(camera->IsCameraShaking) << c.magnitude << " " << c.duration;
    EXPECT_FALSE(camera->ShakeAfterDelay) << c.magnitude << " " << c.duration;
  }
  camera->Shake(0.15f, 0.3f, 1.0f, 0.0f);
  Step(10);
  camera->Shake(0.4f, 1.0f, 2.0f, 0.0f);
  EXPECT_FLOAT_EQ(camera->TimeSinceCameraShakeStart, 0.0f);
  EXPECT_FLOAT_EQ(camera->CameraShakeMagnitude, 0.4f);
  EXPECT_FLOAT_EQ(camera->CameraShakeDamperRate, 0.4f);
  camera->StartReset();
  EXPECT_FALSE(camera->IsCameraShaking);
}

TEST_F(CameraWorld, ADelayedShakeWaitsOutItsDelayInSmoothedFrameTime) {
  Place(1, 0.0f, true);
  camera->StartReset();
  Step(30);  // a steady frame rate to smooth over
  camera->Shake(0.15f, 0.3f, 1.0f, 0.105f);
  Step(6);
  EXPECT_FALSE(camera->IsCameraShaking);
  EXPECT_TRUE(camera->ShakeAfterDelay);
  Step();
  EXPECT_TRUE(camera->IsCameraShaking);
  EXPECT_FALSE(camera->ShakeAfterDelay);
  EXPECT_NEAR(camera->CameraShakeMagnitude, 0.15f - 0.5f * static_cast<float>(kStep), 1e-4f);

  // One long hitch is more than the delay in raw time, but only a share of it in smoothed time.
  camera->StartReset();
  Step(30);
  camera->Shake(0.15f, 0.3f, 1.0f, 0.105f);
  Step(1, 0.25);
  EXPECT_FALSE(camera->IsCameraShaking);
  EXPECT_TRUE(camera->ShakeAfterDelay);
}

// --- field of view pulse ------------------------------------------------------------------

TEST_F(CameraWorld, AFieldOfViewPulseWidensAndComesBackOnceAtATime) {
  engine::Camera* lens = camera->Camera();
  lens->fieldOfView = 60.0f;
  camera->FOVGip(0.4f, 1.2f);
  EXPECT_TRUE(camera->fovGipping);
  EXPECT_NEAR(lens->fieldOfView, 60.0f, 1e-4f);
  world.Frames(6);
  EXPECT_NEAR(lens->fieldOfView, 66.0f, 0.05f);
  camera->FOVGip(0.4f, 2.0f);  // ignored while the first one runs
  world.Frames(6);
  EXPECT_NEAR(lens->fieldOfView, 72.0f, 0.05f);
  world.Frames(6);
  EXPECT_NEAR(lens->fieldOfView, 66.0f, 0.05f);
  world.Frames(7);
  EXPECT_FLOAT_EQ(lens->fieldOfView, 60.0f);
  EXPECT_FALSE(camera->fovGipping);
  // Over, so the next one runs.
  camera->FOVGip(0.2f, 1.5f);
  world.Frames(6);
  EXPECT_NEAR(lens->fieldOfView, 90.0f, 0.05f);
}

TEST_F(CameraWorld, APulseCutOffWithTheCamerasObjectDoesNotBlockTheNext) {
  engine::Camera* lens = camera->Camera();
  lens->fieldOfView = 60.0f;
  camera->FOVGip(0.4f, 1.2f);
  world.Frames(3);
  camera->gameObject()->SetActive(false);  // stops its routines
  camera->gameObject()->SetActive(true);
  float now = lens->fieldOfView;
  camera->FOVGip(0.4f, 2.0f);
  world.Frames(12);
  EXPECT_NEAR(lens->fieldOfView, now * 2.0f, 0.1f);
}

// --- drift ---------------------------------------------------------------------------------

TEST_F(CameraWorld, WithoutATargetAStoppedCameraDriftsOnLevelAndSlowsDown) {
  Place(1, 0.0f, true);
  camera->StartReset();
  camera->targetObject = nullptr;
  camera->Stop();
  camera->interval = 60.0f;  // no Game here to give the run's speed
  Vec3 start = CameraAt();
  Step();
  Vec3 first = CameraAt() - start;
  EXPECT_NEAR(first.y, 0.0f, 1e-5f);
  EXPECT_NEAR(first.x, 0.0f, 1e-5f);
  EXPECT_GT(first.z, 0.9f);
  Vec3 last = CameraAt();
  Step();
  EXPECT_LT((CameraAt() - last).z, first.z);
  camera->UnStop();
  world.Frames(3);
  EXPECT_TRUE(camera->stopped);
  world.Frames(4);
  EXPECT_FALSE(camera->stopped);
}

// --- with the run ------------------------------------------------------------------------

namespace {

struct CameraInRun : run_test::RunFixture {
  Vec3 CameraAt() const { return camera->transform()->position(); }
};

}  // namespace

TEST_F(CameraInRun, TheFramingFollowsTheGamesModeThenTheRunnersMove) {
  // Distinct heights tell the framings apart.
  camera->mFlyFollowHeight = 1.0f;
  camera->mSpringJumpFollowHeight = 2.0f;
  camera->mJumpFollowHeight = 3.0f;
  camera->mRollFollowHeight = 4.0f;
  camera->mRunFollowHeight = 5.0f;
  CharacterState* flying = game->flypack;
  CharacterState* running = game->running;
  struct Case {
    CharacterState* state;
    bool jumping, rolling, useJump, useRoll;
    float height;
  };
  const Case cases[] = {
      {flying, true, true, true, true, 1.0f},      {nullptr, true, true, true, true, 2.0f},
      {running, true, true, true, true, 3.0f},     {running, true, true, false, true, 4.0f},
      {running, false, true, true, true, 4.0f},    {running, false, true, true, false, 5.0f},
      {running, true, false, false, false, 5.0f},  {running, false, false, true, true, 5.0f},
  };
  for (const Case& c : cases) {
    game->characterState = c.state;
    character->isJumping = c.jumping;
    character->isRolling = c.rolling;
    camera->useJumpParameters = c.useJump;
    camera->useRollParameters = c.useRoll;
    camera->OnLateUpdate(false);
    EXPECT_FLOAT_EQ(camera->mFollowHeight, c.height) << c.height;
  }
}

TEST_F(CameraInRun, HighAboveTheTrackTheFocusKeepsTheRunnersHeight) {
  camera->mFlyFocusHeight = camera->mSpringJumpFocusHeight = camera->mRunFocusHeight = 0.0f;
  struct Case {
    const char* name;
    CharacterState* state;
    bool transition;
  };
  const Case cases[] = {{"super jump (no state)", nullptr, false},
                        {"jetpack", game->flypack, false},
                        {"running down from a height", game->running, true}};
  for (const Case& c : cases) {
    game->characterState = c.state;
    game->running->transitionFromHeight = c.transition;
    character->IsGrounded = false;
    character->OnTrackPiece = track->rootTrackPiece();
    engine::Vec3 p = character->transform()->position();
    character->transform()->SetPosition({p.x, character->currentPosition.y + 100.0f, p.z});
    camera->StartReset();
    camera->OnLateUpdate(false);  // not eased: there at once
    EXPECT_NEAR(camera->FocusObject->position().y, character->transform()->position().y, 1e-3f) << c.name;
    // When running takes over up there, the focus carries on from that height
    // instead of dropping to the level it followed before.
    game->characterState = game->running;
    game->running->transitionFromHeight = false;
    camera->OnLateUpdate(false);
    EXPECT_NEAR(camera->FocusObject->position().y, character->transform()->position().y, 1e-3f) << c.name;
  }
}

TEST_F(CameraInRun, TheIntroPanAndADeadRunnerHoldTheCameraStill) {
  game->StartNewRun(false);
  Frame();
  engine::Animation* pan = camera->Animation();
  ASSERT_TRUE(pan->IsPlaying("startPan"));
  struct Case {
    bool inGame, panning, moves;
  };
  for (Case c : {Case{true, true, false}, Case{false, true, true}, Case{true, false, true}}) {
    game->IsInGame = c.inGame;
    if (c.panning) pan->Play("startPan");
    else pan->Stop("startPan");
    Vec3 before = CameraAt();
    character->transform()->SetPosition(character->transform()->position() + Vec3(0.0f, 0.0f, 40.0f));
    camera->OnLateUpdate(false);
    EXPECT_EQ(glm::length(CameraAt() - before) > 1.0f, c.moves) << c.inGame << c.panning;
  }
  game->IsInGame = true;
  ASSERT_GT(FramesUntil([this] { return IsRunning(); }), 0);
  Frames(30);
  Hit();
  ASSERT_TRUE(game->isDead);
  Vec3 still = CameraAt();
  Frames(60);
  character->transform()->SetPosition(character->transform()->position() + Vec3(0.0f, 0.0f, 40.0f));
  camera->OnLateUpdate(false);
  EXPECT_EQ(CameraAt(), still);
  game->Revive();
  game->TriggerPause(false, false);
  Frames(5);
  EXPECT_GT(glm::length(CameraAt() - still), 1.0f);
}
