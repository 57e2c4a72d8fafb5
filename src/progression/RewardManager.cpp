#include "progression/RewardManager.h"

#include "engine/Engine.h"
#include "profile/PlayerInfo.h"

#include <algorithm>

bool RewardManager::canShowMultipleQueuedCelebrations = false;

int RewardManager::rewardsToUnlockCount() { return static_cast<int>(PlayerInfo::Instance().pendingRewards().size()); }

std::vector<CelebrationReward> RewardManager::GetRewardsToUnlockForCelebration() {
  PlayerInfo& profile = PlayerInfo::Instance();
  if (profile.lastAddedReward() && !canShowMultipleQueuedCelebrations) return {*profile.lastAddedReward()};
  return profile.pendingRewards();
}

void RewardManager::AddRewardToUnlock(CelebrationReward reward, bool /*shouldSaveToDisk*/) {
  if (reward.CelebrationRewardOrigin == CelebrationRewardOrigin::Notset ||
      reward.rewardType == CelebrationRewardType::_notset) {
    engine::Log::Warning("RewardManager You can't add a not set reward to unlock");
    return;
  }
  PlayerInfo& profile = PlayerInfo::Instance();
  const auto& pending = profile.pendingRewards();
  bool duplicate = std::any_of(pending.begin(), pending.end(), [&](const CelebrationReward& r) { return r.Uid == reward.Uid; });
  if (reward.Uid < 1 || duplicate) {
    // Unique enough for a queue of a few records: the clock plus a random part.
    engine::Engine& e = engine::Engine::Current();
    reward.Uid = static_cast<int64_t>(e.time().realtimeDouble() * 1e7) + e.random().Range(0, 2147483647);
  }
  if (duplicate) return;
  profile.AddPendingReward(reward);
  profile.SaveIfDirty();
}

void RewardManager::RewardPayedOut(const CelebrationReward& reward) {
  PlayerInfo::Instance().RemovePendingReward(reward);
  PlayerInfo::Instance().SaveIfDirty();
}

bool RewardManager::IsRewardChest(const CelebrationReward& reward) {
  switch (reward.CelebrationRewardOrigin) {
    case CelebrationRewardOrigin::Chest:
    case CelebrationRewardOrigin::SuperChest:
    case CelebrationRewardOrigin::ChestMini: return true;
    case CelebrationRewardOrigin::Notset:
    case CelebrationRewardOrigin::CharacterUnlock:
    case CelebrationRewardOrigin::NewHighScore: return false;
  }
  return false;
}
