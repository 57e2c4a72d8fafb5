/*
 * Queues rewards in the player's profile and pays them out later. A box origin is turned into a
 * drawn reward by chest_, a ready record is checked, and both then pass through AddChestToUnlock,
 * which settles the Uid, queues and saves. Payout credits the profile and ends in RewardPayedOut,
 * which takes the record off the queue. The queue itself lives in PlayerInfo; this object holds
 * only the prize tables and the display switch.
 */
#include "progression/RewardManager.h"

#include "common/SingleInstance.h"
#include "engine/Engine.h"
#include "profile/PlayerInfo.h"

#include <algorithm>
#include <chrono>

RewardManager& RewardManager::Instance() {
  RewardManager& m = common::Service<RewardManager>();
  if (!m.loaded_) {
    // Set before loading, so the tables are tried once per instance and a failed load is not
    // repeated at each call.
    m.loaded_ = true;
    m.LoadFile(engine::Engine::Current().resources());
  }
  return m;
}

bool RewardManager::canShowMultipleQueuedCelebrations() { return Instance().canShowMultiple_; }
void RewardManager::SetCanShowMultipleQueuedCelebrations(bool on) { Instance().canShowMultiple_ = on; }

int RewardManager::rewardsToUnlockCount() { return static_cast<int>(PlayerInfo::Instance().pendingRewards().size()); }

std::vector<CelebrationReward> RewardManager::GetRewardsToUnlockForCelebration() {
  PlayerInfo& profile = PlayerInfo::Instance();
  // Without a last added reward the whole queue is returned, even when the switch is off.
  if (profile.lastAddedReward() && !canShowMultipleQueuedCelebrations()) return {*profile.lastAddedReward()};
  return profile.pendingRewards();
}

void RewardManager::AddRewardToUnlock(CelebrationRewardOrigin origin) {
  auto kind = Chest::KindOf(origin);
  if (!kind) {
    engine::Log::Warning("RewardManger Use this method for unknown prize only: MB, SMB,WCMB,WCSMB and MMB.");
    return;
  }
  auto reward = Instance().chest_.Roll(*kind, PlayerInfo::Instance());
  if (!reward) return;
  // The origin is written after the draw so that IsRewardChest can later recognise the record as a
  // box.
  reward->CelebrationRewardOrigin = origin;
  AddChestToUnlock(*reward, true);
}

void RewardManager::AddRewardToUnlock(CelebrationReward reward, bool /*shouldSaveToDisk*/) {
  if (reward.CelebrationRewardOrigin == CelebrationRewardOrigin::Notset ||
      reward.rewardType == CelebrationRewardType::_notset) {
    engine::Log::Warning("RewardManager You can't add a not set reward to unlock");
    return;
  }
  // Always saved: a reward waiting only in memory is lost with the app.
  AddChestToUnlock(std::move(reward), true);
}

void RewardManager::AddChestToUnlock(CelebrationReward reward, bool shouldSaveToDisk) {
  PlayerInfo& profile = PlayerInfo::Instance();
  const auto& pending = profile.pendingRewards();
  // The Uid is the identity of a record: one whose Uid is already waiting is not queued again, so
  // the same reward cannot be paid twice.
  bool duplicate = std::any_of(pending.begin(), pending.end(), [&](const CelebrationReward& r) { return r.Uid == reward.Uid; });
  if (reward.Uid < 1 || duplicate) {
    // Local time in 100-ns ticks since year 1, plus a random part: unique
    // enough for a queue of a few records.
    constexpr int64_t kTicksTo1970 = 621355968000000000LL;
    int64_t ticks = std::chrono::duration_cast<std::chrono::nanoseconds>(
                        std::chrono::system_clock::now().time_since_epoch()).count() / 100 + kTicksTo1970;
    // One second is 10,000,000 ticks, so the random part shifts the number by up to about 215
    // seconds.
    reward.Uid = ticks + engine::Engine::Current().random().Range(0, 2147483647);
  }
  if (duplicate) return;
  profile.AddPendingReward(reward);
  if (shouldSaveToDisk) profile.SaveIfDirty();
}

void RewardManager::RewardPayedOut(const CelebrationReward& reward) {
  PlayerInfo::Instance().RemovePendingReward(reward);
  PlayerInfo::Instance().SaveIfDirty();
}

void RewardManager::Payout(const CelebrationReward& reward) {
  PlayerInfo& profile = PlayerInfo::Instance();
  switch (reward.rewardType) {
    case CelebrationRewardType::coins: profile.AddCoins(reward.amount); break;
    case CelebrationRewardType::keys: profile.AddKeys(reward.amount); break;
    case CelebrationRewardType::powerup: profile.IncreaseUpgradeAmount(reward.powerupType, reward.amount); break;
    // These kinds credit nothing here, but still reach RewardPayedOut and leave the queue;
    // otherwise they would be celebrated again.
    case CelebrationRewardType::_notset:
    case CelebrationRewardType::character:
    case CelebrationRewardType::highscore: break;
  }
  // Comes after the credit, so its save finds both the new balance and the shortened queue.
  RewardPayedOut(reward);
}

bool RewardManager::IsRewardChest(const CelebrationReward& reward) {
  return Chest::KindOf(reward.CelebrationRewardOrigin).has_value();
}
