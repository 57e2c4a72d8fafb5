// STAND-IN until free rewards land: the one record of what the reward popup
// gives and the call that opens it. The cool-down slots and the buttons'
// guards come with the real manager, which replaces this file and keeps
// these names.
#pragma once

#include <functional>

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
};

class FreeRewardManager {
 public:
  static FreeRewardManager& Instance();

  // Stores the record and opens "GetFreeRewardPopup" above whatever shows.
  void SetFreeRewardType(FreeRewardType type, int num, bool showAd, bool showAdDelay, bool useCloseBtn,
                         std::function<void()> getCallback, std::function<void()> closeCallback);
  const FreeRewardPopupData& GetRewardPopupData() const { return data_; }

 private:
  FreeRewardPopupData data_;
};
