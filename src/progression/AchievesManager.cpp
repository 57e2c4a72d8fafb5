/*
 * Counts reported events against open records and pays for the reached ones. A record moves from 0
 * (open) to 1 in Count and from 1 to 2 when collected, and Pay is called only for records at 1.
 * Achievements live in the store and its own file, weekly tasks in the profile, and the week stamp
 * and refresh state in the preferences, so a change may have to be saved in more than one place.
 */
#include "progression/AchievesManager.h"

#include "common/SingleInstance.h"
#include "engine/Engine.h"
#include "profile/PlayerInfo.h"
#include "progression/AchieveCipher.h"
#include "progression/Calendar.h"

#include <algorithm>
#include <set>

namespace {
constexpr const char* kInitWeekly = "initWeekly";
constexpr const char* kWeeklyWeek = "WeeklySetWeek";  // the Monday of the week the set was drawn in
constexpr const char* kRetiredDay = "CurrentDayWeekly";
// Raised by each RefreshWeekly and read by BeginRefresh.
constexpr const char* kReClick = "WeeklyReClick";

engine::Preferences& Prefs() { return engine::Engine::Current().prefs(); }
}  // namespace

AchievesManager& AchievesManager::Instance() { return common::Service<AchievesManager>(); }

// The path, key and writer go in before Open, which reads the file and may save a fresh one. With
// no running engine the table and catalogue stay empty.
AchievesManager::AchievesManager() {
  engine::Engine* e = engine::Engine::CurrentOrNull();
  if (!e) return;
  const std::string& dir = e->options().dataDir;
  if (!dir.empty()) store_.path = dir + "/Achievements";
  store_.key = achieve_cipher::LoadKey(e->resources());
  if (e->options().writeOffFrame) store_.writer = &e->writer();
  store_.Open(e->resources());
  store_.LoadWeeklyTasks(e->resources());
}

// The profile is borrowed and must outlive the manager. The store has no path or key here, so
// SaveFile writes nothing until both are set.
AchievesManager::AchievesManager(PlayerInfo& profile) : profile_(&profile) {}

PlayerInfo& AchievesManager::profile() const { return profile_ ? *profile_ : PlayerInfo::Instance(); }

// The result is a valid index only for n above 0, so callers test for an empty pool first. A test
// hook is clamped: with n = 3, an answer of 7 becomes 2.
int AchievesManager::RandomBelow(int n) const {
  if (n <= 0) return 0;
  if (randomBelow) return std::clamp(randomBelow(n), 0, n - 1);
  return engine::Engine::Current().random().Range(0, n);
}

int AchievesManager::LastReported(AchieveType type) const {
  auto it = last_.find(type);
  return it == last_.end() ? -1 : it->second;
}

// Call it only on open records, since reaching the goal sets complete to 1 and would reopen a
// collected one. As a sum, 80 plus a report of 30 against a goal of 100 gives 110, which is cut to
// 100 and reached. As a single run with a goal of 500, reports of 300 and then 200 leave 300.
bool AchievesManager::Count(Achieves& a, float n) {
  bool reached;
  if (a.singleRun) {
    if (a.currentGoal < n) a.currentGoal = n;
    reached = a.aim <= n;
  } else {
    a.currentGoal += n;
    reached = a.currentGoal >= a.aim;
  }
  if (!reached) return false;
  a.currentGoal = a.aim;
  a.complete = 1;
  return true;
}

// Progress changes in memory only; it reaches the file with the next SaveFile.
void AchievesManager::DidAchivements(AchieveType type, int currentNum) {
  last_[type] = currentNum;
  auto& table = store_.achievementArray;
  for (size_t i = 0; i < table.size(); ++i) {
    Achieves& a = table[i];
    if (a.type != type || a.complete != 0) continue;
    // Compared afterwards so that a report that moves nothing, such as a lower single run, raises
    // no event.
    const Achieves before = a;
    const bool reached = Count(a, static_cast<float>(currentNum));
    if (!(a == before)) onAchieveChanged.Raise(static_cast<int>(i));
    // The record is still used after the listeners above have run, so they must not add or remove
    // records.
    if (reached) onAchieveCompleted.Raise(a.achieveDes);
  }
}

void AchievesManager::DidWeeklyTasks(AchieveType type, int currentNum) {
  last_[type] = currentNum;
  const auto& tasks = profile().CurrentWeeklyTaks();
  // With no open task of this kind, the profile is not asked to modify anything.
  if (std::none_of(tasks.begin(), tasks.end(), [&](const Achieves& a) { return a.type == type && a.complete == 0; }))
    return;
  profile().ModifyWeeklyTasks([&](std::vector<Achieves>& list) {
    for (Achieves& a : list)
      if (a.type == type && a.complete == 0) Count(a, static_cast<float>(currentNum));
  });
}

// Does not save; callers follow with SaveIfDirty. An unknown reward type is logged and pays
// nothing.
void AchievesManager::Pay(const std::string& rewardType, int amount) {
  if (rewardType == "gold")
    profile().AddCoins(amount);
  else if (rewardType == "diamond")
    profile().AddKeys(amount);
  else
    engine::Log::Error("rewardType 'gold & diamond' ");
}

bool AchievesManager::Collect(int index) {
  auto& table = store_.achievementArray;
  if (index < 0 || static_cast<size_t>(index) >= table.size() || table[static_cast<size_t>(index)].complete != 1) return false;
  Achieves& a = table[static_cast<size_t>(index)];
  Pay(a.rewardType, a.rewardNum);
  // Only this record: another of the same kind keeps its own reward.
  a.complete = 2;
  // The collected mark belongs to the achievement file and the reward to the profile, so both are
  // saved before listeners hear of it.
  store_.SaveFile();
  profile().SaveIfDirty();
  onAchieveChanged.Raise(index);
  return true;
}

bool AchievesManager::AnyAchievementToCollect() const {
  const auto& t = store_.achievementArray;
  return std::any_of(t.begin(), t.end(), [](const Achieves& a) { return a.complete == 1; });
}

bool AchievesManager::AnyWeeklyToCollect() const {
  const auto& t = profile().CurrentWeeklyTaks();
  return std::any_of(t.begin(), t.end(), [](const Achieves& a) { return a.complete == 1; });
}

std::vector<Achieves> AchievesManager::DrawWeeklySet() {
  std::vector<Achieves> out;
  std::vector<const Achieves*> pool;
  for (const Achieves& a : store_.weeklyTasks) pool.push_back(&a);
  while (out.size() < 3 && !pool.empty()) {
    size_t pick = static_cast<size_t>(RandomBelow(static_cast<int>(pool.size())));
    Achieves task = *pool[pick];  // a copy: the catalogue's record never counts
    task.currentGoal = 0.0f;
    task.complete = 0;
    out.push_back(task);
    // Removes every entry of the drawn kind, not just the one picked, which keeps the kinds
    // distinct. The loop ends early when the kinds run out.
    std::erase_if(pool, [&](const Achieves* a) { return a->type == task.type; });
  }
  return out;
}

void AchievesManager::EnsureWeeklySet() {
  const std::string week = calendar::WeekStart(profile().nowUtc());
  // A set drawn on Friday 2026-12-25 is stamped 2026-12-21; the stamp still matches on Sunday the
  // 27th and differs on Monday the 28th.
  if (Prefs().GetInt(kInitWeekly, 0) == 1 && Prefs().GetString(kWeeklyWeek) == week) return;
  // Last week's reached tasks are the player's: paid, not dropped.
  for (const Achieves& a : profile().CurrentWeeklyTaks())
    if (a.complete == 1) Pay(a.rewardType, a.rewardNum);
  // Replaces the whole list, so the payment above has to come first.
  profile().SetCurrentWeeklyTaks(DrawWeeklySet());
  Prefs().SetInt(kInitWeekly, 1);
  Prefs().SetString(kWeeklyWeek, week);
  profile().SaveIfDirty();
}

bool AchievesManager::CollectWeekly(int slot) {
  const auto& tasks = profile().CurrentWeeklyTaks();
  if (slot < 0 || static_cast<size_t>(slot) >= tasks.size() || tasks[static_cast<size_t>(slot)].complete != 1) return false;
  // Copied so that the reward stays readable while the profile changes.
  Achieves task = tasks[static_cast<size_t>(slot)];
  Pay(task.rewardType, task.rewardNum);
  profile().ModifyWeeklyTasks([slot](std::vector<Achieves>& list) { list[static_cast<size_t>(slot)].complete = 2; });
  profile().SaveIfDirty();
  return true;
}

bool AchievesManager::WeeklyRefreshOffered() const {
  return Prefs().GetString(kRetiredDay) != calendar::LocalDate(profile().nowUtc());
}

bool AchievesManager::BeginRefresh() {
  const std::string today = calendar::LocalDate(profile().nowUtc());
  // Read before the button is retired, so the press that retires it still returns true.
  const bool offered = Prefs().GetString(kRetiredDay) != today;
  if (Prefs().GetInt(kReClick, 0) >= 3) Prefs().SetString(kRetiredDay, today);
  return offered;
}

void AchievesManager::RefreshWeekly() {
  std::vector<Achieves> list = profile().CurrentWeeklyTaks();
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i].complete != 0) continue;
    // Rebuilt for every slot, since an earlier replacement changes which kinds are in use. It
    // includes the slot's own kind, so a refreshed slot always changes kind.
    std::set<AchieveType> taken;
    for (const Achieves& a : list) taken.insert(a.type);
    std::vector<const Achieves*> pool;
    for (const Achieves& a : store_.weeklyTasks)
      if (!taken.count(a.type)) pool.push_back(&a);
    // With no unused kind left, the slot keeps its task and its progress.
    if (pool.empty()) continue;
    Achieves task = *pool[static_cast<size_t>(RandomBelow(static_cast<int>(pool.size())))];
    task.currentGoal = 0.0f;
    task.complete = 0;
    list[i] = task;
  }
  profile().SetCurrentWeeklyTaks(std::move(list));
  Prefs().SetInt(kReClick, Prefs().GetInt(kReClick, 0) + 1);
  profile().SaveIfDirty();
}
