// STAND-IN until the missions land: the reporting interface the run uses,
// with a running total per target in place of real mission sets. Every
// target counts as active, so the run's reports can be seen end to end.
// The real manager replaces this file and keeps these names.
#pragma once

#include "progression/TaskTarget.h"

#include <map>

class TasksManager {
 public:
  static TasksManager& Instance();

  void PlayerDidThis(TaskTarget myTask, int magnitude, int taskToIgnore = -1, bool isWatchComplete = false);
  void RemoveProgressForThis(TaskTarget myTask);
  void ResetProgressForTaskIndex(int questIndex);
  bool IsTaskTargetActive(TaskTarget target) const;

  // A run record exists while a run is in progress.
  bool inRun() const { return inRun_; }
  void SetInRun(bool inRun) { inRun_ = inRun; }

  // Stand-in only: what has been counted per target since the last clear.
  int Progress(TaskTarget target) const;

 private:
  std::map<TaskTarget, int> progress_;
  bool inRun_ = false;
};
