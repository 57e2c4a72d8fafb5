// Missions: three at a time, in numbered sets. The game reports what the
// player did (PlayerDidThis); each mission of the current set whose target
// matches counts it under its template's rule. Finishing all three moves on
// to the next set, which raises the score multiplier.
//
// One per engine (a Service). Progress lives in the profile, so it survives
// restarts; single-run missions count in a run record that exists only while
// a run is in progress.
#pragma once

#include "engine/Event.h"
#include "progression/TaskTarget.h"
#include "progression/TasksData.h"

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

class PlayerInfo;

// What the missions ask of the screens and the runner; an empty one answers
// with a safe default (no screen on top, 0 seconds, no celebration).
struct TasksHooks {
  std::function<std::string()> topScreenName;
  // Whole game seconds since the runner's last lane change.
  std::function<int()> secondsInOneLane;
  // Opens the celebration popup now (a box won outside a run).
  std::function<void()> queueChest;
  // The localised text of a key.
  std::function<std::string(common::LanguageKey)> text;
};

class TasksManager {
 public:
  static TasksManager& Instance();

  TasksManager();
  // Tests and tools hand in their own profile.
  explicit TasksManager(PlayerInfo& profile);

  TasksHooks hooks;
  engine::Event<> onTaskSetComplete;
  engine::Event<const std::string&> onTaskComplete;  // the completion text

  // Loads the catalogue from "Text/Task/" and starts set 0 for a new player.
  void LoadFiles(const engine::Resources& resources);
  // Replaces the catalogue (tests); starts set 0 for a new player.
  void SetData(TasksData data);
  const TasksData& data() const { return data_; }

  // Story sets first, then repeatable sets.
  const std::vector<TaskSetData>& tasks() const { return tasks_; }
  int taskSetCount() const { return static_cast<int>(tasks_.size()); }
  int taskSetStoryCount() const { return taskSetCount() - static_cast<int>(data_.repeatableTasks.size()); }

  int currentTaskSet() const;
  // Clamped to the sets there are; a new index starts with no progress.
  void SetCurrentTaskSet(int value);
  std::array<Task, 3> combinedArray() const;
  std::array<TaskTemplate, 3> templates() const;

  bool inRun() const { return currentRunProgress_.has_value(); }
  // true: a fresh run record. false: the run is over (or left for the menu).
  void SetInRun(bool inRun);

  void PlayerDidThis(TaskTarget myTask, int magnitude, int taskToIgnore = -1, bool isWatchComplete = false);
  void RemoveProgressForThis(TaskTarget myTask);
  void ResetProgressForTaskIndex(int questIndex);
  bool IsTaskTargetActive(TaskTarget target) const;
  std::array<TaskInfo, 3> GetTaskInfo() const;
  TaskInfo GetTaskInfo(int taskNumber) const;
  // The runner landed; a landing low on the track touches the ground.
  void OnChangeIsCharacterOnGround(float localHeight);
  // The advertisement skip: the mission completes whatever its rule (a
  // report of aim + 10 could never hit an exact or at-most goal).
  void SkipTask(int task);
  // Every current mission complete: move on (the screens do this at start-up).
  void AdvanceIfSetComplete();

  // What the game reported per target since that target's progress was last
  // cleared, whether or not a mission counted it: the run's reports can be
  // seen end to end in tests and the bot's summary.
  int Progress(TaskTarget target) const;
  int tasksCompleted() const { return tasksCompleted_; }
  int setsCompleted() const { return setsCompleted_; }

 private:
  PlayerInfo& profile() const;
  void RebuildSets();
  void StartIfNew();
  const TaskTemplate* TemplateOf(const Task& task) const;
  void Complete(int task, float completedFactor);
  void FinishSet();
  int NextSetIndex() const;
  void MoveToNextSet();
  std::string Text(common::LanguageKey key) const;

  PlayerInfo* profile_ = nullptr;  // null: the application's profile
  TasksData data_;
  std::vector<TaskSetData> tasks_;
  std::optional<std::vector<int>> currentRunProgress_;
  std::map<TaskTarget, int> reported_;
  int tasksCompleted_ = 0;
  int setsCompleted_ = 0;
};
