// STAND-IN until mystery boxes land: the pending-reward queue as the screens
// use it (how many wait, which the celebration shows, paying one out, and
// queueing a ready record). Drawing boxes from the prize tables comes with
// the real manager, which replaces this file and keeps these names.
#pragma once

#include "progression/CelebrationReward.h"

#include <vector>

class RewardManager {
 public:
  // When set the celebration shows every pending reward in one go, else only the one added last.
  static bool canShowMultipleQueuedCelebrations;

  static int rewardsToUnlockCount();
  static std::vector<CelebrationReward> GetRewardsToUnlockForCelebration();
  // Queues a ready record and saves; a record with no origin or type is refused.
  static void AddRewardToUnlock(CelebrationReward reward, bool shouldSaveToDisk);
  static void RewardPayedOut(const CelebrationReward& reward);
  static bool IsRewardChest(const CelebrationReward& reward);
};
