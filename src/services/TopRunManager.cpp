/*
 * Keeps a player's best runs of the current ISO week in the profile and formats the time left in
 * that week. A finished run reaches PushScore through the hook that LinkProfile installs. Both
 * PushScore and BestRunsOfTheWeek call RollWeek first, so a list from another week is emptied
 * before it is read or extended.
 */
#include "services/TopRunManager.h"

#include "common/SingleInstance.h"
#include "profile/PlayerInfo.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

using namespace std::chrono;

TopRunManager& TopRunManager::Instance() { return common::Service<TopRunManager>(); }

void TopRunManager::LinkProfile() {
  PlayerInfo::Instance().links.hooks.pushScore = [](int score) { TopRunManager::Instance().PushScore(score); };
}

std::string TopRunManager::WeekString(Timestamp t) {
  // ISO 8601: the week belongs to the year of its Thursday.
  sys_days day = floor<days>(t);
  // 1 January 2027 is a Friday, so fromMonday is 4 and the Thursday is 31 December 2026. Week 1 of
  // 2026 starts on 29 December 2025, 364 days before that week's Monday, which gives 364 / 7 + 1 =
  // 53 and "202653".
  weekday wd{day};
  int fromMonday = static_cast<int>(wd.iso_encoding()) - 1;
  sys_days thursday = day - days(fromMonday) + days(3);
  year y = year_month_day{thursday}.year();
  sys_days firstThursdayWeek = sys_days{y / January / 4};
  int jan4FromMonday = static_cast<int>(weekday{firstThursdayWeek}.iso_encoding()) - 1;
  sys_days week1Monday = firstThursdayWeek - days(jan4FromMonday);
  int week = static_cast<int>((thursday - days(3) - week1Monday).count() / 7) + 1;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d%02d", static_cast<int>(y), week);
  return buf;
}

Timestamp TopRunManager::WeekEnd(Timestamp t) {
  sys_days day = floor<days>(t);
  int fromMonday = static_cast<int>(weekday{day}.iso_encoding()) - 1;
  return sys_days{day - days(fromMonday) + days(7)};
}

void TopRunManager::RollWeek() {
  PlayerInfo& profile = PlayerInfo::Instance();
  std::string week = WeekString(profile.nowUtc());
  if (profile.TopRunData().weekstring == week) return;
  profile.TopRunData().weekstring = week;
  profile.SetPendingTopRun({});
  profile.ResetWeeklyHighestScore(0);
  profile.TopRunDataHasChanged();
}

void TopRunManager::PushScore(int score) {
  RollWeek();
  PlayerInfo& profile = PlayerInfo::Instance();
  std::vector<TopRun> runs = profile.pendingTopRun();
  // The list is kept sorted, so back() is the lowest score; a tie with it does not enter a full
  // list.
  if (runs.size() >= kBestRuns && score <= runs.back().highestScore) {
    profile.SetWeeklyHighestScore();
    return;
  }
  const ::TopRunData& me = profile.TopRunData();
  runs.push_back(TopRun{me.playerName, 0, score, me.country});
  // The new run was appended last and the sort is stable, so it ranks below earlier runs with the
  // same score.
  std::stable_sort(runs.begin(), runs.end(),
                   [](const TopRun& a, const TopRun& b) { return a.highestScore > b.highestScore; });
  if (runs.size() > kBestRuns) runs.resize(kBestRuns);
  for (size_t i = 0; i < runs.size(); ++i) runs[i].rank = static_cast<int>(i) + 1;
  profile.SetPendingTopRun(std::move(runs));
  // Nothing further confirms the push, so the week's best is taken at once.
  if (score > profile.weeklyHighestScore()) profile.ResetWeeklyHighestScore(score);
  profile.SetWeeklyHighestScore();
}

std::vector<TopRun> TopRunManager::BestRunsOfTheWeek() {
  RollWeek();
  return PlayerInfo::Instance().pendingTopRun();
}

void TopRunManager::PullList(std::function<void(PullListResult)> listener) { pullListener_ = std::move(listener); }

std::string DateManager::TopRunRemainTimeToString(Timestamp now, const std::string& suffix) {
  auto left = TopRunManager::WeekEnd(now) - now;
  if (left.count() < 0) return "";
  long long s = left.count();
  char buf[48];
  // Hours are not wrapped into days: 90061 seconds print as 25:01:01.
  std::snprintf(buf, sizeof buf, "%lld:%02lld:%02lld", s / 3600, s / 60 % 60, s % 60);
  return std::string(buf) + suffix;
}
