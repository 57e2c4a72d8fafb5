// Achievements and weekly tasks: long goals that pay coins ("gold") or gems
// ("diamond"). The game reports an event kind and a number; every open
// record of that kind counts it, as a sum or as the best single report.
// Achievements are a fixed table kept in a file of their own; the weekly
// tasks are three drawn from a catalogue once a week and kept in the profile.
//
// One per engine (a Service).
#pragma once

#include "engine/Event.h"
#include "progression/AchievementStore.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

class PlayerInfo;

class AchievesManager {
 public:
  static AchievesManager& Instance();

  // Opens the running engine's table (file or resource) and the weekly catalogue.
  AchievesManager();
  // Tests and tools: a table and catalogue set by hand, the given profile.
  explicit AchievesManager(PlayerInfo& profile);

  AchievementStore& store() { return store_; }
  const std::vector<Achieves>& achieves() const { return store_.achievementArray; }

  void DidAchivements(AchieveType type, int currentNum);
  void DidWeeklyTasks(AchieveType type, int currentNum);
  // The last number reported for a kind, or -1 (tests and the bot's summary).
  int LastReported(AchieveType type) const;

  // An achievement reached its goal: its description (the banner listens).
  engine::Event<const std::string&> onAchieveCompleted;
  // A record of the table moved (progress, reached, collected): its index
  // (an open list redraws that row).
  engine::Event<int> onAchieveChanged;

  // Pays one reached achievement, marks only that record collected and
  // writes the file at once. False for a record not waiting.
  bool Collect(int index);
  bool SaveFile() { return store_.SaveFile(); }
  // A reward waits (the menu's badge).
  bool AnyAchievementToCollect() const;
  bool AnyWeeklyToCollect() const;

  // ---- Weekly tasks ----
  // A whole number from 0 up to but not including n; tests fix it.
  std::function<int(int)> randomBelow;
  // Draws this week's set unless it was drawn already this week; rewards
  // reached last week and not collected are paid first.
  void EnsureWeeklySet();
  // Up to three tasks of different kinds, copies of catalogue entries.
  std::vector<Achieves> DrawWeeklySet();
  bool CollectWeekly(int slot);
  // The refresh button: offered until the day it is retired.
  bool WeeklyRefreshOffered() const;
  // The refresh button was pressed: true when an advertisement may pay for
  // a refresh now. After three paid refreshes a press retires the button
  // for the rest of the day (the date is stored, so it comes back tomorrow).
  bool BeginRefresh();
  // What the refresh pays once its advertisement reports: new open tasks.
  void RefreshWeekly();

 private:
  PlayerInfo& profile() const;
  void Pay(const std::string& rewardType, int amount);
  int RandomBelow(int n) const;
  static bool Count(Achieves& a, float n);

  PlayerInfo* profile_ = nullptr;
  AchievementStore store_;
  std::map<AchieveType, int> last_;
};
