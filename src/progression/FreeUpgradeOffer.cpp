/*
 * Tracks when the free upgrade may be offered again. CountFreeGrant records a grant in the
 * preferences, and MayPickNewOffer reads those records back to apply the daily limit and the pause
 * between offers. Time and date come through the replaceable clocks.
 */
#include "progression/FreeUpgradeOffer.h"

#include "common/SingleInstance.h"
#include "engine/Preferences.h"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <ctime>

namespace {

constexpr const char* kDayClickCount = "DayClickCount";
constexpr const char* kCurrentDay = "currentDay";
constexpr const char* kPreWatchTime = "preWatchTime";

// A missing or unreadable stamp is "never".
int64_t ReadSeconds(const engine::Preferences& prefs, const char* key) {
  std::string text = prefs.GetString(key);
  int64_t v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // Text with anything after the digits, such as "120x", counts as unreadable, not as 120. The
  // resulting 0 lies so far back that the pause has long passed.
  if (ec != std::errc() || end != text.data() + text.size()) return 0;
  return v;
}

}  // namespace

FreeUpgradeOffer& FreeUpgradeOffer::Instance() { return common::Service<FreeUpgradeOffer>(); }

int64_t FreeUpgradeOffer::DefaultNowUtcSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

std::string FreeUpgradeOffer::DefaultLocalDate() {
  std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  char buf[40];
  // tm_year counts from 1900 and tm_mon from 0, so 126, 11 and 25 give "2026-12-25".
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
  return buf;
}

bool FreeUpgradeOffer::IsDayUsedUp(const engine::Preferences& prefs) const {
  return prefs.GetString(kCurrentDay) == today();
}

void FreeUpgradeOffer::CountFreeGrant(engine::Preferences& prefs) {
  int count = prefs.GetInt(kDayClickCount) + 1;
  canWatch = false;
  prefs.SetString(kPreWatchTime, std::to_string(nowUtcSeconds()));
  // With 2 stored, this grant makes 3 and closes today.
  if (count >= kGrantsPerDay) {
    prefs.SetString(kCurrentDay, today());
    count = 0;  // the next day counts from nothing
  }
  prefs.SetInt(kDayClickCount, count);
  prefs.Save();
}

bool FreeUpgradeOffer::MayPickNewOffer(const engine::Preferences& prefs) const {
  // Exactly 300 seconds is still too soon; 301 passes.
  return !IsDayUsedUp(prefs) && nowUtcSeconds() - ReadSeconds(prefs, kPreWatchTime) > kSecondsBetweenOffers;
}
