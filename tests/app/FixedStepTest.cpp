// The window loop's clock: a run plays the same at any drawing rate and
// through a hitch, because the simulation only ever sees 60 Hz steps.
#include "TestEngine.h"
#include "app/FixedStep.h"
#include "app/Options.h"
#include "app/PlayScene.h"
#include "character/Character.h"
#include "engine/Engine.h"
#include "run/Game.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using app::FixedStepClock;

// Real seconds of each drawn frame over `seconds`: a steady rate with an
// optional stall in the middle.
std::vector<double> DrawnFrames(double fps, double seconds, double hitch = 0.0) {
  std::vector<double> out;
  double t = 0.0;
  bool stalled = hitch <= 0.0;
  while (t < seconds) {
    double dt = 1.0 / fps;
    if (!stalled && t >= seconds / 2) {
      dt = hitch;
      stalled = true;
    }
    out.push_back(dt);
    t += dt;
  }
  return out;
}

struct Step {
  float z;
  int lane;
  bool dead;
  bool operator==(const Step&) const = default;
};

// The bot plays from the menu; the runner's state after every step.
std::vector<Step> Play(const std::vector<double>& drawn, int steps) {
  engine::Engine e{testing_support::TestOptions()};
  app::Options o;
  o.autoplay = true;
  app::BuildPlayScene(e, o);
  std::vector<Step> trace;
  FixedStepClock clock;
  auto step = [&](double dt) {
    e.Frame(dt);
    Character* c = Character::Instance();
    trace.push_back({c->z, c->trackIndexTarget, Game::Instance()->isDead});
  };
  for (double dt : drawn) {
    if (static_cast<int>(trace.size()) >= steps) break;
    int ran = app::RunDueSteps(clock, dt, step);
    EXPECT_LE(ran, FixedStepClock::kMaxSteps);
  }
  if (static_cast<int>(trace.size()) > steps) trace.resize(static_cast<size_t>(steps));
  return trace;
}

}  // namespace

TEST(FixedStep, DrawnFramesOfAnyLengthBecomeWhole60HzStepsAndAStallIsCappedNotCaughtUp) {
  struct Case {
    const char* name;
    double fps, hitch;
    int minSteps, maxSteps;  // over 10 s of real time, the stall included
  } cases[] = {
      {"20 fps", 20.0, 0.0, 599, 601},
      {"60 fps", 60.0, 0.0, 599, 601},
      {"144 fps", 144.0, 0.0, 599, 601},
      {"24 fps and a 250 ms hitch", 24.0, 0.25, 599, 602},  // the hitch is caught up whole
      {"30 fps and a 2 s stall", 30.0, 2.0, 493, 497},      // 8 s and a quarter second of the stall
  };
  for (const Case& c : cases) {
    FixedStepClock clock;
    int total = 0, most = 0;
    for (double dt : DrawnFrames(c.fps, 10.0, c.hitch)) {
      int n = clock.Advance(dt);
      total += n;
      most = std::max(most, n);
    }
    EXPECT_GE(total, c.minSteps) << c.name;
    EXPECT_LE(total, c.maxSteps) << c.name;
    EXPECT_LE(most, FixedStepClock::kMaxSteps) << c.name;
  }
  FixedStepClock clock;
  EXPECT_EQ(clock.Advance(-1.0), 0) << "a clock that went backwards";
  EXPECT_EQ(clock.Advance(std::nan("")), 0);
}

TEST(FixedStep, ARunPlaysTheSameAt20Or144FramesASecondAndThroughAHitch) {
  const int steps = 60 * 40;  // from the menu well into the run
  std::vector<Step> reference = Play(std::vector<double>(steps, FixedStepClock::kStep), steps);
  ASSERT_EQ(static_cast<int>(reference.size()), steps);
  ASSERT_GT(reference.back().z, 500.0f) << "the run got going";
  struct Case {
    const char* name;
    double fps, hitch;
  } cases[] = {{"20 fps", 20.0, 0.0}, {"144 fps", 144.0, 0.0}, {"24 fps with a 250 ms hitch", 24.0, 0.25}};
  for (const Case& c : cases) {
    std::vector<Step> trace = Play(DrawnFrames(c.fps, 60.0, c.hitch), steps);
    ASSERT_EQ(trace.size(), reference.size()) << c.name;
    for (size_t i = 0; i < trace.size(); ++i)
      ASSERT_EQ(trace[i], reference[i]) << c.name << ", step " << i << ": z " << trace[i].z << " vs " << reference[i].z;
  }
}
