/*
 * Checks how coroutines are started, stepped, nested, replaced, stopped and ended, and how named
 * Invoke calls fire. Most tests start a routine on an owner component, advance the engine by
 * frames and compare the shared log with the expected order of entries. Two tests call Step on a
 * Routine directly, without the scheduler, to see exactly what one step does. Waits are counted in
 * frames of 1/60 second, so checks sit a frame or so on either side of the due time.
 */
#include "engine/Engine.h"
#include "TestEngine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;
using testing_support::Frames;

namespace {

class Owner : public Component {};

struct RoutineFixture : ::testing::Test {
  Engine e{testing_support::TestOptions()};
  // Built from e, so it has to be declared after it. The scene owns the component; this is only a
  // pointer to it.
  Owner* owner = e.scene().CreateObject("owner")->AddComponent<Owner>();
  std::vector<std::string> log;
};

// The name is taken by value so that the coroutine frame keeps its own copy across suspensions;
// the log is a reference and must outlive the routine. With steps = 2 it takes three steps to
// finish: name0, name1, name-end.
Routine Logger(std::vector<std::string>& log, std::string name, int steps) {
  for (int i = 0; i < steps; ++i) {
    log.push_back(name + std::to_string(i));
    co_await NextFrame{};
  }
  log.push_back(name + "-end");
}

Routine WaitGame(std::vector<std::string>& log, float s) {
  log.push_back("before");
  co_await WaitSeconds{s};
  log.push_back("after");
}

Routine WaitReal(std::vector<std::string>& log, float s) {
  co_await WaitRealSeconds{s};
  log.push_back("real-done");
}

}  // namespace

TEST_F(RoutineFixture, FirstStepRunsAtStartThenOncePerFrame) {
  owner->StartCoroutine(Logger(log, "a", 2));
  EXPECT_EQ(log, (std::vector<std::string>{"a0"}));
  Frames(e, 1);
  EXPECT_EQ(log, (std::vector<std::string>{"a0", "a1"}));
  Frames(e, 1);
  EXPECT_EQ(log.back(), "a-end");
  EXPECT_EQ(e.scheduler().CountOwnedBy(owner), 0);
}

TEST_F(RoutineFixture, GameTimeWaitFreezesAtTimeScaleZeroRealTimeDoesNot) {
  owner->StartCoroutine(WaitGame(log, 0.5f));
  owner->StartCoroutine(WaitReal(log, 0.5f));
  e.time().SetTimeScale(0.0f);
  Frames(e, 120);  // two real seconds, no game time
  EXPECT_EQ(log, (std::vector<std::string>{"before", "real-done"}));
  e.time().SetTimeScale(1.0f);
  // 29 frames are 0.483 game seconds, short of 0.5; two more make 0.517. The 120 frames at scale
  // zero must have counted for nothing.
  Frames(e, 29);
  EXPECT_EQ(log.size(), 2u);
  Frames(e, 2);
  EXPECT_EQ(log.back(), "after");
}

TEST_F(RoutineFixture, TimeScaleStretchesGameWaits) {
  e.time().SetTimeScale(0.5f);
  owner->StartCoroutine(WaitGame(log, 1.0f));
  Frames(e, 100);  // 0.83 game seconds
  EXPECT_EQ(log.size(), 1u);
  // 130 frames at half speed come to 1.083 game seconds, past the wait of 1.
  Frames(e, 30);
  EXPECT_EQ(log.back(), "after");
}

TEST_F(RoutineFixture, NestedRoutineResumesParentInTheStepItEnds) {
  // Kept in a named variable because the coroutine reaches its captures through the closure, which
  // must live as long as the routine is stepped. The same holds for the other capturing lambdas
  // here.
  auto parent = [&]() -> Routine {
    log.push_back("p-start");
    co_await Logger(log, "c", 2);
    log.push_back("p-end");
  };
  Routine r = parent();
  // The body does not run until the first Step, which goes through the parent into the child and
  // stops at the child's first NextFrame.
  r.Step();
  EXPECT_EQ(log, (std::vector<std::string>{"p-start", "c0"}));
  r.Step();
  r.Step();
  EXPECT_EQ(log, (std::vector<std::string>{"p-start", "c0", "c1", "c-end", "p-end"}));
  EXPECT_TRUE(r.Done());
}

TEST_F(RoutineFixture, ReplacingTheCurrentRoutineFromInsideItsStepIsSafe) {
  // What the run state machine does: its current routine switches state by
  // assigning a new routine to the very variable being stepped.
  Routine current;
  auto second = [&]() -> Routine {
    for (;;) {
      log.push_back("second");
      co_await NextFrame{};
    }
  };
  auto first = [&]() -> Routine {
    std::string local = "first-local";  // lives in the frame being replaced
    current = second();
    log.push_back(local);  // the old frame must still be alive here
    co_await NextFrame{};
    log.push_back("first-resumed");  // never: the routine was dropped
  };
  current = first();
  current.Step();
  EXPECT_EQ(log, (std::vector<std::string>{"first-local"}));
  // This step starts the second routine: assigning it inside the first one's step did not run it.
  current.Step();
  current.Step();
  EXPECT_EQ(log, (std::vector<std::string>{"first-local", "second", "second"}));
}

TEST_F(RoutineFixture, StopAllStopsOnlyThatOwnerAndDeactivationStopsToo) {
  Owner* other = e.scene().CreateObject("other")->AddComponent<Owner>();
  owner->StartCoroutine(Logger(log, "a", 100));
  owner->StartCoroutine(Logger(log, "b", 100));
  other->StartCoroutine(Logger(log, "c", 100));
  owner->StopAllCoroutines();
  // Drops the a0, b0 and c0 entries written at the start, leaving only what the next frame adds.
  log.clear();
  Frames(e, 1);
  EXPECT_EQ(log, (std::vector<std::string>{"c1"}));
  other->gameObject()->SetActive(false);
  log.clear();
  Frames(e, 1);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(e.scheduler().Count(), 0);
}

TEST_F(RoutineFixture, RoutineStoppingItsOwnerFinishesItsStepThenStops) {
  auto selfStopper = [&]() -> Routine {
    log.push_back("one");
    co_await NextFrame{};
    owner->StopAllCoroutines();
    log.push_back("two");
    co_await NextFrame{};
    log.push_back("three");
  };
  owner->StartCoroutine(selfStopper());
  Frames(e, 3);
  EXPECT_EQ(log, (std::vector<std::string>{"one", "two"}));
}

TEST_F(RoutineFixture, InvokeByNameFiresOnceAndCanBeCancelled) {
  int a = 0, b = 0;
  owner->Invoke("GiveReward", 1.0f, [&] { ++a; });
  owner->Invoke("Other", 1.0f, [&] { ++b; });
  EXPECT_TRUE(owner->IsInvoking("GiveReward"));
  owner->CancelInvoke("Other");
  // 59 frames are 0.983 seconds, just before the call is due; 61 are 1.017, just after.
  Frames(e, 59);
  EXPECT_EQ(a, 0);
  Frames(e, 2);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 0);
  Frames(e, 120);
  EXPECT_EQ(a, 1);
  EXPECT_FALSE(owner->IsInvoking("GiveReward"));
}

TEST_F(RoutineFixture, FailingRoutineIsLoggedAndEnds) {
  LogCapture capture;
  auto thrower = []() -> Routine {
    co_await NextFrame{};
    throw std::runtime_error("boom");
  };
  owner->StartCoroutine(thrower());
  // The first frame resumes the routine and it throws; the exception must not escape the frame,
  // and the second frame must run without it.
  Frames(e, 2);
  EXPECT_TRUE(capture.Contains("boom"));
  EXPECT_EQ(e.scheduler().Count(), 0);
}
