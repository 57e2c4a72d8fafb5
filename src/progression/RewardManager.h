// The pending-reward queue: boxes earned (their content drawn at once),
// character unlocks and new best scores wait in the profile until the
// celebration popup shows and pays them.
//
// The calls are class-wide for the callers' convenience; the state (the
// prize tables and whether several celebrations may show in a row) belongs
// to the running engine, one per engine.
#pragma once

#include "progression/CelebrationReward.h"
#include "progression/Chest.h"

#include <vector>

namespace engine {
class Resources;
}

class RewardManager {
 public:
  // The running engine's reward state.
  static RewardManager& Instance();

  // When set the celebration shows every pending reward in one go, else only the one added last.
  static bool canShowMultipleQueuedCelebrations();
  static void SetCanShowMultipleQueuedCelebrations(bool on);

  static int rewardsToUnlockCount();
  static std::vector<CelebrationReward> GetRewardsToUnlockForCelebration();
  // Earns a box of that origin (Chest, SuperChest, ChestMini): its content is
  // drawn now and it waits, saved, to be opened.
  static void AddRewardToUnlock(CelebrationRewardOrigin origin);
  // Queues a ready record and saves; a record with no origin or type is refused.
  static void AddRewardToUnlock(CelebrationReward reward, bool shouldSaveToDisk);
  static void RewardPayedOut(const CelebrationReward& reward);
  static bool IsRewardChest(const CelebrationReward& reward);
  // Pays a record into the profile (coins, gems, power-up stock), removes it
  // from the queue and saves. Character unlocks and high scores pay nothing.
  static void Payout(const CelebrationReward& reward);

  Chest& chest() { return chest_; }
  // "Text/Chest", once at start-up.
  bool LoadFile(const engine::Resources& resources) { return chest_.LoadPrizeTables(resources); }

 private:
  static void AddChestToUnlock(CelebrationReward reward, bool shouldSaveToDisk);
  Chest chest_;
  bool canShowMultiple_ = false;
  bool loaded_ = false;
};
