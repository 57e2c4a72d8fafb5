/*
 * Holds the request behind the free reward popup and keeps a cool-down for each slot.
 * WatchFreeViewSystem stores a slot's next free time in the preferences as seconds in decimal
 * text, and its other methods compare that time with the current one.
 */
#include "progression/FreeRewardManager.h"

#include "common/SingleInstance.h"
#include "engine/Engine.h"
#include "engine/Preferences.h"
#include "ui/UIScreenController.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>

FreeRewardManager& FreeRewardManager::Instance() { return common::Service<FreeRewardManager>(); }

void FreeRewardManager::SetFreeRewardType(FreeRewardType type, int num, bool showAd, bool showAdDelay,
                                          bool useCloseBtn, std::function<void()> getCallback,
                                          std::function<void()> closeCallback, int coolDownSlot) {
  // Filled before the push, so the popup can find the new request when it opens; the previous
  // request and its callbacks are replaced.
  data_ = FreeRewardPopupData{type,        num, showAd, showAdDelay, useCloseBtn, std::move(getCallback),
                              std::move(closeCallback), coolDownSlot};
  if (UIScreenController* ui = UIScreenController::Instance()) ui->PushPopup("GetFreeRewardPopup");
}

WatchFreeViewSystem& WatchFreeViewSystem::Instance() { return common::Service<WatchFreeViewSystem>(); }

int64_t WatchFreeViewSystem::DefaultNow() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

engine::Preferences& WatchFreeViewSystem::prefs() const { return engine::Engine::Current().prefs(); }

int64_t WatchFreeViewSystem::nextFreeTime(int slot) const {
  if (slot < 0 || slot >= kSlots) return 0;
  std::string text = prefs().GetString(kKeys[static_cast<size_t>(slot)]);
  int64_t v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // Text that is not wholly a number counts as 0, a time long past, so the slot is free.
  if (ec != std::errc() || end != text.data() + text.size()) return 0;
  return v;
}

bool WatchFreeViewSystem::IsCoolingDownOver(int slot) const { return nowUtcSeconds() >= nextFreeTime(slot); }

std::string WatchFreeViewSystem::GetCoolingDownTime(int slot) const {
  // A time already past shows as 00:00. Minutes are not split into hours: 75 s gives 01:15 and
  // 3725 s gives 62:05.
  int64_t left = std::max<int64_t>(0, nextFreeTime(slot) - nowUtcSeconds());
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02lld:%02lld", static_cast<long long>(left / 60), static_cast<long long>(left % 60));
  return buf;
}

void WatchFreeViewSystem::SetFreeTime(int slot) {
  if (slot < 0 || slot >= kSlots) return;
  engine::Preferences& p = prefs();
  // Counted from now, so a second call restarts the cool-down instead of adding to it.
  p.SetString(kKeys[static_cast<size_t>(slot)], std::to_string(nowUtcSeconds() + kCoolDownSeconds));
  p.Save();
}
