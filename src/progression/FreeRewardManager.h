// Free rewards: what the reward popup gives and the cool-downs of the
// buttons that lead to it. Every free-reward button ends in one place: the
// manager records what is to be given and opens "GetFreeRewardPopup", which
// grants it once when the player takes it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace engine {
class Preferences;
}

enum class FreeRewardType : int {
  notset = 0,
  coins = 1,
  keys = 2,
  viewcoins = 3,
  viewkeys = 4,
  doublecoins = 5,
  headstart2000 = 6,
  scorebooster = 7,
};

struct FreeRewardPopupData {
  FreeRewardType rewardType = FreeRewardType::notset;
  int num = 0;
  bool showAd = false;       // the popup shows an interstitial when it opens
  bool showAdDelay = false;  // ... after the popup's delay
  bool useCloseBtn = false;
  std::function<void()> getCallback;    // after the reward is granted
  std::function<void()> closeCallback;  // closed without taking it
  int coolDownSlot = -1;                // the slot the grant starts cooling down; -1 for none
};

class FreeRewardManager {
 public:
  static FreeRewardManager& Instance();

  // Stores the record and opens "GetFreeRewardPopup" above whatever shows.
  void SetFreeRewardType(FreeRewardType type, int num, bool showAd, bool showAdDelay, bool useCloseBtn,
                         std::function<void()> getCallback, std::function<void()> closeCallback,
                         int coolDownSlot = -1);
  const FreeRewardPopupData& GetRewardPopupData() const { return data_; }

 private:
  FreeRewardPopupData data_;
};

// The cool-downs of the free-reward buttons. A slot's next free time is
// kept in the preferences as whole UTC seconds (a local-time text would
// move with the clock's zone and summer time); a missing or unreadable one
// is free at once.
class WatchFreeViewSystem {
 public:
  static constexpr int kSlots = 3;
  static constexpr int64_t kCoolDownSeconds = 180;
  static constexpr std::array<const char*, kSlots> kKeys{"GiftNextTimeStr", "RestoreNextFreeTimeStr",
                                                          "CoinboxNextFreeTimeStr"};
  enum Slot : int { gift = 0, freeGems = 1, coinBox = 2 };

  static WatchFreeViewSystem& Instance();
  // The clock; tests replace it.
  std::function<int64_t()> nowUtcSeconds = DefaultNow;

  bool IsCoolingDownOver(int slot) const;
  // "mm:ss" left; "00:00" when free.
  std::string GetCoolingDownTime(int slot) const;
  // Starts the slot's cool-down now and writes it at once.
  void SetFreeTime(int slot);
  int64_t nextFreeTime(int slot) const;

  static int64_t DefaultNow();

 private:
  engine::Preferences& prefs() const;
};
