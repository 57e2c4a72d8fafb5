// Missions: the counting rules, runs, the set advance and the mends of the
// rules (skips complete, an at-most mission over its limit never reads as
// complete, one set advance per set, a lone repeatable set renews).
#include "TestEngine.h"
#include "progression/MissionData.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "profile/PlayerInfo.h"
#include "pickups/Upgrades.h"
#include "progression/Characters.h"
#include "progression/RewardManager.h"
#include "progression/TasksManager.h"

#include <gtest/gtest.h>

using namespace mission_test;
using TT = TaskType;

namespace {

// Plays missions on a local TasksManager that works on the shared profile. Use installs a small
// catalogue; a test then reports actions with PlayerDidThis, opens and closes runs with SetInRun,
// and compares the count shown by GetTaskInfo with the one the profile keeps, read by Stored. The
// hooks for the top screen and the lane seconds read fields of the fixture, so assigning a field
// steers them. Two tests near the end load the shipped catalogue instead.
struct Missions : ::testing::Test {
  engine::Engine e{testing_support::TestOptions()};
  PlayerInfo& profile = PlayerInfo::Instance();
  TasksManager tasks{profile};
  std::string top;
  int laneSeconds = 0;
  int setsHeard = 0;
  std::vector<std::string> banners;

  Missions() {
    profile.InitNew();
    tasks.hooks.topScreenName = [this] { return top; };
    tasks.hooks.secondsInOneLane = [this] { return laneSeconds; };
    // AddForever leaves no subscription to hold. The manager is a member beside the counters its
    // handlers write to, so they live and end together.
    tasks.onTaskSetComplete.AddForever([this] { ++setsHeard; });
    tasks.onTaskComplete.AddForever([this](const std::string& t) { banners.push_back(t); });
  }
  // The default repeatable set asks for 500 of each, far above the amounts the tests report. A
  // story set that finishes therefore leads into one that stays open, unless a test writes 500
  // into the profile itself.
  void Use(std::initializer_list<TaskSetData> story, std::initializer_list<TaskSetData> repeatable = {
                                                         Set({TT::Jump, 500}, {TT::Roll, 500}, {TT::EarnCoin, 500})}) {
    tasks.SetData(Catalogue(story, repeatable));
  }
  int Stored(int i) const { return profile.GetCurrentTaskProgress(i); }
};

}  // namespace

TEST_F(Missions, ANewPlayerStartsTheFirstSet) {
  Use({Set({TT::Jump, 3}, {TT::Roll, 3}, {TT::EarnCoin, 3})});
  EXPECT_EQ(tasks.currentTaskSet(), 0);
  // One story set plus the default repeatable set from Use makes 2.
  EXPECT_EQ(tasks.taskSetCount(), 2);
  EXPECT_EQ(tasks.taskSetStoryCount(), 1);
  EXPECT_EQ(tasks.GetTaskInfo(0).task.aim, 3);
}

// One mission of each rule in slot 0, counted in and out of a run.
TEST_F(Missions, TheRuleTable) {
  // Stored and shown differ while a single-run mission is under way: after two jumps in a run the
  // player sees 2, but the profile still holds 0.
  struct Step {
    bool inRun;
    int magnitude;
    int stored, shown;  // after the report
    bool complete;
  };
  struct Case {
    const char* name;
    Task task;
    TaskTarget target;
    std::vector<Step> steps;
  };
  // A finished mission stores its aim, not what was reported: 8 + 5 is cut to 10, and a report of
  // 9 under a limit of 15 is stored as 15. The exact rule looks at each report alone, so 200 and
  // then 50 leave 0, while a single 250 completes.
  const Case cases[] = {
      {"plain: 8 + 5 stops at 10 and completes once", {TT::Jump, 10}, TaskTarget::Jump,
       {{false, 8, 8, 8, false}, {true, 5, 10, 10, true}, {false, 5, 10, 10, true}}},
      {"single run: counts in a run only, restarts with the next", {TT::JumpSingleRun, 3}, TaskTarget::Jump,
       {{false, 1, 0, 0, false}, {true, 1, 0, 1, false}, {true, 1, 0, 2, false}}},
      {"at most, single run: a quick crash completes", {TT::TimeDeath, 15}, TaskTarget::TimeDeath,
       {{true, 40, 0, 40, false}}},
      {"at most, single run: within the limit", {TT::TimeDeath, 15}, TaskTarget::TimeDeath,
       {{true, 9, 15, 15, true}}},
      {"exactly: 200 then 50 is not 250", {TT::GetExactlyAmountOfCoins, 250}, TaskTarget::GetExactlyAmountOfCoins,
       {{false, 200, 0, 0, false}, {false, 50, 0, 0, false}, {false, 250, 250, 250, true}, {false, 250, 250, 250, true}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one profile, so the count stored by the case before has to go first.
    profile.InitNew();
    // The two filler missions ask for 99 and get no reports, so the set cannot finish and slot 0
    // stays the mission under test.
    Use({Set(c.task, {TT::Roll, 99}, {TT::EarnCoin, 99})});
    banners.clear();
    bool wasInRun = false;
    for (const Step& s : c.steps) {
      if (s.inRun != wasInRun) tasks.SetInRun(s.inRun);
      // The start of a run is announced twice, and the counts expected afterwards are those of a
      // single start.
      if (s.inRun && !wasInRun) tasks.SetInRun(true);
      wasInRun = s.inRun;
      tasks.PlayerDidThis(c.target, s.magnitude);
      EXPECT_EQ(Stored(0), s.stored);
      EXPECT_EQ(tasks.GetTaskInfo(0).progress, s.shown);
      EXPECT_EQ(tasks.GetTaskInfo(0).complete, s.complete);
    }
    EXPECT_LE(banners.size(), 1u) << "a mission completes once";
    // Each case begins with wasInRun false, so a run still open has to be closed here.
    if (wasInRun) tasks.SetInRun(false);
  }
}

TEST_F(Missions, ASingleRunCountRestartsWithEveryRunAndIgnoresReportsBetweenRuns) {
  Use({Set({TT::JumpSingleRun, 3}, {TT::Roll, 99}, {TT::EarnCoin, 99})});
  engine::LogCapture log;
  tasks.PlayerDidThis(TaskTarget::Jump, 1);
  EXPECT_EQ(log.Entries().size(), 0u) << "between runs a single-run mission just ignores reports";
  tasks.SetInRun(true);
  tasks.PlayerDidThis(TaskTarget::Jump, 1);
  tasks.PlayerDidThis(TaskTarget::Jump, 1);
  // Ending the run at 2 of 3 loses both jumps, and the next run starts from 0. The three jumps
  // after that complete the mission within one run, and only then is a count stored.
  tasks.SetInRun(false);
  tasks.SetInRun(true);
  EXPECT_EQ(tasks.GetTaskInfo(0).progress, 0);
  for (int i = 0; i < 3; ++i) tasks.PlayerDidThis(TaskTarget::Jump, 1);
  EXPECT_TRUE(tasks.GetTaskInfo(0).complete);
  EXPECT_EQ(Stored(0), 3);
}

TEST_F(Missions, AnAtMostMissionCompletesAtTheEndOfARunUnlessLeftFromThePauseScreen) {
  for (const char* screen : {"GameoverUI", "PauseUI"}) {
    SCOPED_TRACE(screen);
    profile.InitNew();
    Use({Set({TT::TimeDeath, 15}, {TT::Roll, 99}, {TT::EarnCoin, 99})});
    tasks.SetInRun(true);
    // The hook is asked while the run is being ended, so the screen has to be in place before
    // SetInRun(false). No report came in this run, which counts as staying within the limit unless
    // the top screen is PauseUI.
    top = screen;
    tasks.SetInRun(false);
    EXPECT_EQ(tasks.GetTaskInfo(0).complete, std::string(screen) != "PauseUI");
  }
  // One whose count went past the limit during the run does not complete.
  profile.InitNew();
  Use({Set({TT::TimeDeath, 15}, {TT::Roll, 99}, {TT::EarnCoin, 99})});
  top = "GameoverUI";
  tasks.SetInRun(true);
  // 60 is past the limit of 15 and is remembered until the run ends, so GameoverUI, which
  // completed the mission above, does not do so here.
  tasks.PlayerDidThis(TaskTarget::TimeDeath, 60);
  tasks.SetInRun(false);
  EXPECT_FALSE(tasks.GetTaskInfo(0).complete);
  EXPECT_EQ(Stored(0), 0);
}

TEST_F(Missions, AnAtMostMissionAcrossRunsNeverStoresACountPastItsAim) {
  TasksData d = Catalogue({Set({TT::TimeDeath, 15}, {TT::Roll, 99}, {TT::EarnCoin, 99})}, {});
  // Catalogue makes this rule single-run. With the flag off, reports count without an open run, as
  // the calls below need.
  d.taskTemplates[TT::TimeDeath].singleRun = false;
  tasks.SetData(d);
  tasks.PlayerDidThis(TaskTarget::TimeDeath, 40);
  EXPECT_FALSE(tasks.GetTaskInfo(0).complete) << "a count past the aim would read as complete";
  EXPECT_EQ(profile.stats().Get(Stat::TaskCompleted), 0);
  // The refused 40 left nothing behind: 10 is judged on its own and is within 15, whereas a sum of
  // 50 would have failed.
  tasks.PlayerDidThis(TaskTarget::TimeDeath, 10);
  EXPECT_TRUE(tasks.GetTaskInfo(0).complete);
  EXPECT_EQ(profile.stats().Get(Stat::TaskCompleted), 1);
}

TEST_F(Missions, TheEndOfARunReportsTheSecondsInOneLaneThenClearsThem) {
  Use({Set({TT::StayInOneLane, 30}, {TT::Roll, 99}, {TT::EarnCoin, 99})});
  tasks.SetInRun(true);
  // The seconds are fetched when the run ends, so they must be set before SetInRun(false).
  laneSeconds = 20;
  tasks.SetInRun(false);
  EXPECT_EQ(Stored(0), 0) << "20 s counted, then the lane change clears them";
  tasks.SetInRun(true);
  laneSeconds = 31;
  // 31 reaches the aim of 30, and the clearing that follows does not touch a mission that is
  // already complete.
  tasks.SetInRun(false);
  EXPECT_TRUE(tasks.GetTaskInfo(0).complete);
  EXPECT_FALSE(tasks.inRun());
}

TEST_F(Missions, FinishingAStorySetMovesOnWithoutABox) {
  Use({Set({TT::Jump, 1}, {TT::Roll, 1}, {TT::EarnCoin, 1}), Set({TT::Jump, 5}, {TT::ReachTaskSet, 1}, {TT::EarnCoin, 5})});
  int sumBefore = profile.taskCompletedSum();
  tasks.PlayerDidThis(TaskTarget::Jump, 1);
  tasks.PlayerDidThis(TaskTarget::Roll, 1);
  EXPECT_EQ(tasks.currentTaskSet(), 0);
  // This third report completes the set, and the advance happens inside the call. The new set also
  // has an EarnCoin mission, in slot 2, which would show a report counted twice.
  tasks.PlayerDidThis(TaskTarget::EarnCoin, 1);
  EXPECT_EQ(tasks.currentTaskSet(), 1);
  EXPECT_EQ(profile.rawMultiplier(), 2);
  EXPECT_EQ(profile.taskCompletedSum(), sumBefore + 1);
  EXPECT_EQ(setsHeard, 1);
  EXPECT_EQ(Stored(0), 0) << "the new set starts from nothing";
  EXPECT_EQ(Stored(2), 0) << "the report that finished a set is not counted again by the next";
  // The advance itself reports ReachTaskSet once the new set is in place, so a mission there with
  // an aim of 1 is finished at once.
  EXPECT_TRUE(tasks.GetTaskInfo(1).complete) << "ReachTaskSet counts the set it reaches";
  EXPECT_EQ(tasks.Progress(TaskTarget::ReachTaskSet), 1) << "reported once per set";
  EXPECT_TRUE(profile.pendingRewards().empty());
}

TEST_F(Missions, TheLastSetCyclesToTheFirstRepeatableSetWithASuperBox) {
  Use({Set({TT::Jump, 1}, {TT::Roll, 1}, {TT::EarnCoin, 1})},
      {Set({TT::Jump, 2}, {TT::Roll, 2}, {TT::EarnCoin, 2}), Set({TT::Jump, 3}, {TT::Roll, 3}, {TT::EarnCoin, 3})});
  auto finish = [&] {
    // Read once before the loop, because the third report moves on to the next set, whose aim is
    // different.
    int aim = tasks.GetTaskInfo(0).task.aim;
    for (TaskTarget t : {TaskTarget::Jump, TaskTarget::Roll, TaskTarget::EarnCoin}) tasks.PlayerDidThis(t, aim);
  };
  finish();
  // Set numbers run on from the story sets to the repeatable ones: 0 is the story set here, 1 and
  // 2 are repeatable. The cycle later goes from 2 back to 1, not to 0.
  EXPECT_EQ(tasks.currentTaskSet(), 1);
  EXPECT_TRUE(profile.pendingRewards().empty());
  finish();
  EXPECT_EQ(tasks.currentTaskSet(), 2);
  // The box is for finishing a repeatable set: the story set gave none, and the next two finishes
  // give one each.
  ASSERT_EQ(profile.pendingRewards().size(), 1u);
  EXPECT_EQ(profile.pendingRewards()[0].CelebrationRewardOrigin, CelebrationRewardOrigin::SuperChest);
  finish();
  EXPECT_EQ(tasks.currentTaskSet(), 1) << "after the last set, the first repeatable one";
  EXPECT_EQ(profile.pendingRewards().size(), 2u);
}

TEST_F(Missions, ALoneRepeatableSetIsRenewed) {
  Use({}, {Set({TT::Jump, 2}, {TT::Roll, 2}, {TT::EarnCoin, 2})});
  for (TaskTarget t : {TaskTarget::Jump, TaskTarget::Roll, TaskTarget::EarnCoin}) tasks.PlayerDidThis(t, 2);
  // The only set follows itself, so the number stays 0. Just the event and the emptied counts tell
  // that it was finished.
  EXPECT_EQ(tasks.currentTaskSet(), 0);
  EXPECT_EQ(setsHeard, 1);
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(tasks.GetTaskInfo(i).complete) << i;
  tasks.PlayerDidThis(TaskTarget::Jump, 2);
  EXPECT_TRUE(tasks.GetTaskInfo(0).complete) << "and can be played again";
}

TEST_F(Missions, ASkipCompletesTheMissionWhateverItsRule) {
  Use({Set({TT::GetExactlyAmountOfCoins, 250}, {TT::TimeDeath, 15}, {TT::JumpSingleRun, 30})});
  // Only slots 0 and 1 are skipped here, since a third skip would finish the set and the slots
  // would then show the next set's missions.
  for (int i = 0; i < 2; ++i) {
    tasks.SkipTask(i);
    EXPECT_TRUE(tasks.GetTaskInfo(i).complete) << i;
  }
  EXPECT_EQ(profile.stats().Get(Stat::TaskCompleted), 2);
  tasks.SkipTask(0);
  EXPECT_EQ(profile.stats().Get(Stat::TaskCompleted), 2) << "a complete mission is not skipped again";
  // No run is open, so a report for this single-run mission would be ignored, but a skip still
  // completes it.
  tasks.SkipTask(2);
  EXPECT_EQ(tasks.currentTaskSet(), 1) << "the third skip finishes the set";
}

TEST_F(Missions, SettingTheSetClampsAndIsTheStartUpAdvance) {
  Use({Set({TT::Jump, 1}, {TT::Roll, 1}, {TT::EarnCoin, 1}), Set({TT::Jump, 5}, {TT::Roll, 5}, {TT::EarnCoin, 5})});
  // Two story sets and the default repeatable one are numbered 0 to 2, so 40 is cut to 2.
  tasks.SetCurrentTaskSet(40);
  EXPECT_EQ(tasks.currentTaskSet(), 2);
  tasks.SetCurrentTaskSet(0);
  // The counts are written straight into the profile, past PlayerDidThis, so nothing advances
  // until AdvanceIfSetComplete looks at them. A saved profile can be in the same state at
  // start-up.
  for (int i = 0; i < 3; ++i) profile.SetCurrentTaskProgress(i, 1);
  tasks.AdvanceIfSetComplete();
  EXPECT_EQ(tasks.currentTaskSet(), 1);
  // The new set has empty counts, so a second call must not move on again.
  tasks.AdvanceIfSetComplete();
  EXPECT_EQ(tasks.currentTaskSet(), 1);
  // A finished last set found at start-up cycles like any finished set.
  tasks.SetCurrentTaskSet(2);
  // 500 is the aim of each mission in the default repeatable set.
  for (int i = 0; i < 3; ++i) profile.SetCurrentTaskProgress(i, 500);
  tasks.AdvanceIfSetComplete();
  EXPECT_EQ(tasks.currentTaskSet(), 2) << "the one repeatable set, renewed";
  EXPECT_FALSE(tasks.GetTaskInfo(0).complete);
}

TEST_F(Missions, ClearingProgressAndActiveTargets) {
  Use({Set({TT::EarnCoinWithoutTouchingGround, 5}, {TT::Jump, 1}, {TT::EarnCoin, 5})});
  tasks.PlayerDidThis(TaskTarget::EarnCoinWithoutTouchingGround, 3);
  tasks.OnChangeIsCharacterOnGround(1.0f);
  EXPECT_EQ(Stored(0), 3) << "a landing high up keeps the count";
  // The height passed in decides: 1.0 leaves the 3 in place, 0.2 clears it.
  tasks.OnChangeIsCharacterOnGround(0.2f);
  EXPECT_EQ(Stored(0), 0);
  tasks.PlayerDidThis(TaskTarget::Jump, 1);
  tasks.RemoveProgressForThis(TaskTarget::Jump);
  EXPECT_EQ(Stored(1), 1) << "a complete mission keeps its aim";
  // A target is active only while an open mission in the current set asks for it: the Jump mission
  // is complete, no mission here asks for Roll, and EarnCoin is still open at 0 of 5.
  EXPECT_FALSE(tasks.IsTaskTargetActive(TaskTarget::Jump));
  EXPECT_FALSE(tasks.IsTaskTargetActive(TaskTarget::Roll));
  EXPECT_TRUE(tasks.IsTaskTargetActive(TaskTarget::EarnCoin));
}

TEST_F(Missions, TheShippedCatalogueIsWhole) {
  EXPECT_EQ(TasksData::Check(e.resources()), std::vector<std::string>{});
  TasksManager shipped{profile};
  shipped.LoadFiles(e.resources());
  EXPECT_GE(shipped.taskSetStoryCount(), 60) << "months of distinct sets at one every day or two";
  // With at least two repeatable sets, the cycle after the story does not hand out the same set
  // twice in a row.
  EXPECT_GE(shipped.taskSetCount() - shipped.taskSetStoryCount(), 2);
}

// A set finishes only when each of its missions can still be reported. Two
// kinds of report are limited: a character's own target comes once, when it
// is bought with coins, and a power-up level can be bought only so often.
TEST_F(Missions, EveryShippedMissionCanStillBeReportedWhenItsSetComesUp) {
  TasksData d;
  d.LoadFiles(e.resources());
  Characters characters;
  ASSERT_TRUE(characters.LoadFile(e.resources()));
  // For each target, the number of characters whose purchase can report it. Only those sold for
  // coins are counted, because buying with gems sends no such report.
  std::map<TaskTarget, int> buyers;
  for (const auto& [type, m] : *characters.characterData)
    if (m.unlockType == Characters::UnlockType::coins && m.taskTargetKey != TaskTarget::none) ++buyers[m.taskTargetKey];
  // An upgrade with n tiers can be bought n - 1 times, as the first tier is the starting point.
  // One with a single tier adds nothing.
  int levels = 0;
  Upgrades upgrades;
  for (const auto& [type, u] : upgrades.Load(e.resources()))
    if (u.numberOfTiers > 1) levels += u.numberOfTiers - 1;
  ASSERT_GT(levels, 0);
  int levelsAsked = 0;
  for (bool repeatable : {false, true})
    for (const TaskSetData& set : repeatable ? d.repeatableTasks : d.singleuseTasks)
      for (const Task& t : set) {
        // A set that names a type without a template makes at throw and so fails the test, where
        // [] would quietly add an empty template.
        const TaskTarget target = d.taskTemplates.at(t.type).taskTarget;
        if (target == TaskTarget::Symbols || target == TaskTarget::Helmet) {
          EXPECT_FALSE(repeatable) << "a character is bought once, a repeatable set comes back";
          // An aim of 1 still needs 2 characters, so that one bought before the set came up does
          // not block it. A target without any buyer reads as 0 here and fails.
          EXPECT_GE(buyers[target], std::max(2, t.aim)) << common::EnumName(target) << ": characters to buy for it";
        }
        if (target == TaskTarget::HaveUpgrades) {
          EXPECT_FALSE(repeatable) << "the levels run out, a repeatable set comes back";
          // The aims are summed over the sets because a level bought for one is gone for the next:
          // aims of 2 and 3 need 5 levels.
          levelsAsked += t.aim;
        }
      }
  EXPECT_LE(levelsAsked, levels) << "more power-up levels asked for than there are to buy";
}

TEST_F(Missions, TheResourceFormRoundTrips) {
  TasksData d = Catalogue({Set({TT::Jump, 1}, {TT::Roll, 2}, {TT::EarnCoin, 3})}, {});
  EXPECT_EQ(TasksData::ParseSets(TasksData::SetsToJson(d.singleuseTasks)), d.singleuseTasks);
  EXPECT_EQ(TasksData::ParseTemplates(TasksData::TemplatesToJson(d.taskTemplates)), d.taskTemplates);
  EXPECT_EQ(Task::Parse("{\"type\":\"Nonsense\"}"), Task{}) << "a missing or unknown key leaves the default";
  // An unknown key spoils only its own mission, but a text of the wrong shape yields no sets at
  // all.
  EXPECT_FALSE(TasksData::ParseSets("{}"));
}
