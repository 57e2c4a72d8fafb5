// STAND-IN until achievements and weekly tasks land: the reporting interface
// the run uses, remembering the last value reported per kind. The real
// manager replaces this file and keeps these names.
#pragma once

#include "progression/Achieves.h"

#include <map>

class AchievesManager {
 public:
  static AchievesManager& Instance();

  void DidAchivements(AchieveType type, int currentNum);
  void DidWeeklyTasks(AchieveType type, int currentNum);

  // Stand-in only: the last value reported for a kind, or -1 when none was.
  int LastReported(AchieveType type) const;

 private:
  std::map<AchieveType, int> last_;
};
