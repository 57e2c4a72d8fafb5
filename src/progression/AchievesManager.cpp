#include "progression/AchievesManager.h"

#include "common/SingleInstance.h"

AchievesManager& AchievesManager::Instance() { return common::Service<AchievesManager>(); }

void AchievesManager::DidAchivements(AchieveType type, int currentNum) { last_[type] = currentNum; }

void AchievesManager::DidWeeklyTasks(AchieveType type, int currentNum) { last_[type] = currentNum; }

int AchievesManager::LastReported(AchieveType type) const {
  auto it = last_.find(type);
  return it == last_.end() ? -1 : it->second;
}
