#include "progression/TasksManager.h"

#include "common/SingleInstance.h"

TasksManager& TasksManager::Instance() { return common::Service<TasksManager>(); }

void TasksManager::PlayerDidThis(TaskTarget myTask, int magnitude, int /*taskToIgnore*/, bool /*isWatchComplete*/) {
  progress_[myTask] += magnitude;
}

void TasksManager::RemoveProgressForThis(TaskTarget myTask) { progress_.erase(myTask); }

void TasksManager::ResetProgressForTaskIndex(int /*questIndex*/) {}

bool TasksManager::IsTaskTargetActive(TaskTarget /*target*/) const { return true; }

int TasksManager::Progress(TaskTarget target) const {
  auto it = progress_.find(target);
  return it == progress_.end() ? 0 : it->second;
}
