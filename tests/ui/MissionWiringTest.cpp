// The play scene's wiring of missions: the runner's landings, the banners of
// a finished set (and ReachTaskSet counted once), the end of a run.
#include "PlayFixture.h"
#include "progression/MissionData.h"

#include "progression/TasksManager.h"
#include "ui/UISliderInController.h"

using namespace ui_test;
using namespace mission_test;
using TT = TaskType;

namespace {

// Checks that the play scene feeds the mission manager: a landing resets a count, finished
// missions raise banners, and the end of a run closes its record. Each test calls Use before it
// reports anything, because Use replaces the catalogue and moves the current set. Reports then go
// straight to the TasksManager singleton, and its progress and the banner queue are read back.
struct MissionWiring : PlayFixture {
  TasksManager& tasks = TasksManager::Instance();
  void Use(TaskSetData first) {
    tasks.SetData(Catalogue({first, Set({TT::Jump, 50}, {TT::ReachTaskSet, 1}, {TT::EarnCoin, 50})},
                            {Set({TT::Jump, 99}, {TT::Roll, 99}, {TT::EarnCoin, 99})}));
    // Stepping through 2 makes the move to 0 a change of set even when 0 was already current.
    tasks.SetCurrentTaskSet(2);
    tasks.SetCurrentTaskSet(0);
  }
};

}  // namespace

TEST_F(MissionWiring, ALandingLowOnTheTrackClearsCoinsInTheAir) {
  Use(Set({TT::EarnCoinWithoutTouchingGround, 10}, {TT::Jump, 50}, {TT::EarnCoin, 50}));
  Play();
  Seconds(1.0);  // down on the track after the intro
  // 4 of 10 leaves the mission unfinished, so its count can still fall back to 0.
  tasks.PlayerDidThis(TaskTarget::EarnCoinWithoutTouchingGround, 4);
  EXPECT_EQ(tasks.GetTaskInfo(0).progress, 4);
  character->OnLanding.Raise(character->transform());  // the runner on the track, below 1.0
  EXPECT_EQ(tasks.GetTaskInfo(0).progress, 0);
}

TEST_F(MissionWiring, AFinishedSetShowsItsBannersAndReachesTheNextSetOnce) {
  Use(Set({TT::Jump, 1}, {TT::Roll, 1}, {TT::EarnCoin, 1}));
  UISliderInController* slides = UISliderInController::Instance();
  ASSERT_TRUE(slides);
  // Each aim is 1, so three reports finish the set; no frame runs before the queue is counted.
  tasks.PlayerDidThis(TaskTarget::Jump, 1);
  tasks.PlayerDidThis(TaskTarget::Roll, 1);
  tasks.PlayerDidThis(TaskTarget::EarnCoin, 1);
  EXPECT_EQ(tasks.currentTaskSet(), 1);
  EXPECT_EQ(tasks.Progress(TaskTarget::ReachTaskSet), 1) << "the set banner does not count the set again";
  EXPECT_EQ(tasks.setsCompleted(), 1);
  int missionBanners = 0, setBanners = 0;
  for (const auto& s : slides->queue()) {
    missionBanners += s.type == UISliderInController::SlideInType::Task;
    setBanners += s.type == UISliderInController::SlideInType::TaskSet;
  }
  EXPECT_GE(missionBanners, 3) << "the first may be on screen already";
  EXPECT_LE(missionBanners, 4) << "three missions and the ReachTaskSet of the new set";
  EXPECT_EQ(setBanners, 1);
}

TEST_F(MissionWiring, TheEndOfARunClosesTheRunRecord) {
  Use(Set({TT::JumpSingleRun, 5}, {TT::Roll, 50}, {TT::EarnCoin, 50}));
  Play();
  EXPECT_TRUE(tasks.inRun());
  // A Jump report moves JumpSingleRun too: 2 of 5, short of the aim.
  tasks.PlayerDidThis(TaskTarget::Jump, 2);
  EXPECT_EQ(tasks.GetTaskInfo(0).progress, 2);
  Die();
  // The offer ignores a decline in its first second, so the wait has to outlast it.
  Seconds(1.1);
  ASSERT_TRUE(Tap("SaveMePopup", "CancelButton"));
  ASSERT_GT(FramesUntil([this] { return Top() == "GameoverUI"; }), 0);
  EXPECT_FALSE(tasks.inRun());
  EXPECT_EQ(tasks.GetTaskInfo(0).progress, 0) << "a single-run count ends with its run";
}
