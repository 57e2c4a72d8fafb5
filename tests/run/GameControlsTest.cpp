/*
 * Feeds touches and accelerometer values into the engine and checks which swipe directions come
 * out. In most tests a listening state stands in for the running one, so a direction travels from
 * the input through Frame() into state->swipes, where the test reads it. The last test keeps the
 * real running state and counts the runner's own events instead.
 */
#include "RunFixture.h"
#include "engine/Camera.h"
#include "ui/IngameScreen.h"

#include <gtest/gtest.h>

using namespace run_test;
using engine::Vec2;

namespace {

struct Swipes : RunFixture {
  IngameScreen* hud = e.scene().CreateObject("HUD")->AddComponent<IngameScreen>();
  ListeningState* state = nullptr;
  Vec2 centre{640.0f, 360.0f};
  int finger = 0;

  void SetUp() override {
    StartRunning();
    state = Listen();
    Frame();
  }
  // World units per pixel at depth 2 in front of the camera.
  float UnitsPerPixel() const {
    // The span is a world-space length, so the result stays the same when a test turns the camera.
    // The cast is there because main() takes a non-const engine while this method is const.
    engine::Camera* cam = engine::Camera::main(const_cast<engine::Engine&>(e));
    return engine::Length(cam->ScreenToWorldPoint({centre.x, centre.y + 100.0f, 2.0f}) -
                          cam->ScreenToWorldPoint({centre.x, centre.y, 2.0f})) /
           100.0f;
  }
  // A finger put down, then moved by (right, up) world units measured on the screen.
  SwipeDir Drag(float right, float up) {
    // Clearing first makes an empty list mean that this drag gave no direction. A new finger id
    // and a frame after each step let the press, the move and the release be seen one by one. If a
    // pixel covered 0.005 units, k would be 200 and a drag of 0.3 units would move 60 pixels.
    state->swipes.clear();
    float k = 1.0f / UnitsPerPixel();
    e.input().TouchDown(++finger, centre);
    Frame();
    e.input().TouchMove(finger, centre + Vec2(right * k, up * k));
    Frame();
    e.input().TouchUp(finger, centre + Vec2(right * k, up * k));
    Frame();
    return state->swipes.empty() ? SwipeDir::None : state->swipes.front();
  }
};

}  // namespace

TEST_F(Swipes, ClassificationTable) {
  struct Case {
    const char* what;
    float right, up;
    SwipeDir expected;
  };
  const Case cases[] = {
      {"shorter than distanceMin is a click", 0.0f, 0.09f, SwipeDir::None},
      {"up", 0.0f, 0.3f, SwipeDir::Up},
      {"down", 0.05f, -0.3f, SwipeDir::Down},
      {"left", -0.3f, 0.1f, SwipeDir::Left},
      {"right", 0.3f, -0.1f, SwipeDir::Right},
      {"equal up and right: up comes first", 0.2f, 0.2f, SwipeDir::Up},
      {"equal down and left: down comes first", -0.2f, -0.2f, SwipeDir::Down},
  };
  for (const Case& c : cases) EXPECT_EQ(Drag(c.right, c.up), c.expected) << c.what;
}

TEST_F(Swipes, AClickSetsTheHudClickFlagAndASwipeClearsIt) {
  Drag(0.0f, 0.3f);
  EXPECT_FALSE(hud->isClick);
  Drag(0.0f, 0.05f);
  EXPECT_TRUE(hud->isClick);
}

TEST_F(Swipes, OneTouchGivesOneDirectionAsSoonAsItIsFarEnough) {
  float k = 1.0f / UnitsPerPixel();
  e.input().TouchDown(1, centre);
  Frame();
  // The finger is still down here, so the direction has to be reported during the move and not on
  // release.
  e.input().TouchMove(1, centre + Vec2(0.0f, 0.3f * k));
  Frame();
  EXPECT_EQ(state->swipes, (std::vector<SwipeDir>{SwipeDir::Up}));
  // From the start point this is mostly to the right, and from the last point wholly so; a touch
  // still being classified would add Right.
  e.input().TouchMove(1, centre + Vec2(0.6f * k, 0.3f * k));
  Frame();
  EXPECT_EQ(state->swipes.size(), 1u) << "a second direction needs a new touch";
}

// After a corner the camera has turned a quarter: the world's right is now the
// camera's forward, and only the camera's own axes still match the finger.
TEST_F(Swipes, DirectionsFollowTheCameraAfterAQuarterTurn) {
  camera->transform()->SetRotation(engine::Euler(20.0f, 90.0f, 0.0f));
  EXPECT_EQ(Drag(0.3f, 0.0f), SwipeDir::Right);
  EXPECT_EQ(Drag(-0.3f, 0.0f), SwipeDir::Left);
  EXPECT_EQ(Drag(0.0f, 0.3f), SwipeDir::Up);
  // The opposite turn flips the world axis along the camera's right, so a mapping fixed for +90
  // would give Left.
  camera->transform()->SetRotation(engine::Euler(20.0f, -90.0f, 0.0f));
  EXPECT_EQ(Drag(0.3f, 0.0f), SwipeDir::Right);
}

TEST_F(Swipes, TouchesAreIgnoredWhilePausedOrBlocked) {
  game->TriggerPause(true, false);
  EXPECT_EQ(Drag(0.0f, 0.3f), SwipeDir::None);
  // Each block is lifted before the next is tried, and the final Up proves that the earlier None
  // results came from the blocks.
  game->TriggerPause(false, false);
  game->HandlePause(true);
  EXPECT_EQ(Drag(0.0f, 0.3f), SwipeDir::None);
  game->HandlePause(false);
  EXPECT_EQ(Drag(0.0f, 0.3f), SwipeDir::Up);
}

TEST_F(Swipes, TiltSteersOnlyWhileInTheCar) {
  struct Case {
    float x;
    SwipeDir expected;
  };
  // Leaning starts somewhere between 0.1 and 0.5 and stops being reported again by 1.0; a negative
  // x leans left.
  const Case cases[] = {{-0.5f, SwipeDir::LeftLean}, {0.5f, SwipeDir::RightLean}, {0.1f, SwipeDir::NotLean},
                        {-0.1f, SwipeDir::NotLean},  {-1.0f, SwipeDir::None},     {1.0f, SwipeDir::None}};
  for (bool inMine : {false, true}) {
    game->isInMine = inMine;
    for (const Case& c : cases) {
      state->swipes.clear();
      e.input().SetAcceleration({c.x, 0.0f, -1.0f});
      Frame();
      SwipeDir got = state->swipes.empty() ? SwipeDir::None : state->swipes.back();
      EXPECT_EQ(got, inMine ? c.expected : SwipeDir::None) << "x " << c.x << " in the car " << inMine;
    }
  }
}

// The running camera moves on by a few units a frame; a finger that barely
// moves must not read as a swipe just because the camera went forward.
using SwipesWhileRunning = RunFixture;

TEST_F(SwipesWhileRunning, ACameraRunningOnIsNotAFingerMoving) {
  RunFixture& run = *this;
  run.StartRunning();
  run.Frames(120);
  int jumps = 0, laneChanges = 0;
  auto j = run.character->OnJump.Add([&] { ++jumps; });
  auto l = run.character->OnChangeTrack.Add([&](Character::OnChangeTrackDirection) { ++laneChanges; });
  Vec2 p{640.0f, 360.0f};
  run.e.input().TouchDown(1, p);
  run.Frame();
  // The finger drifts 15 pixels in all, 0.5 a frame, while the camera keeps moving.
  for (int i = 0; i < 30; ++i) {
    p.x += 0.5f;
    run.e.input().TouchMove(1, p);
    run.Frame();
  }
  EXPECT_EQ(jumps, 0);
  EXPECT_EQ(laneChanges, 0);
}
