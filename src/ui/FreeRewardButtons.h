// The free-reward buttons of the menus: what each pays, which cool-down
// guards it and whether it counts towards the achievements for watching.
// A button pays only when its video reports it was earned; then the reward
// popup opens, and taking the reward starts the button's cool-down.
#pragma once

#include "engine/ui/TouchArea.h"
#include "progression/FreeRewardManager.h"

#include <string>

struct FreeRewardOffer {
  FreeRewardType type = FreeRewardType::notset;
  int num = 0;
  int slot = -1;       // WatchFreeViewSystem slot; -1 for no guard
  bool counts = true;  // Audience, Fans and the weekly free-reward tasks
  bool interstitialOnly = false;  // shown as an interstitial, never a video
};

namespace free_rewards {
// Every free video in the main menu has a cool-down, so a quick thumb
// cannot turn videos into unlimited gems (and so unlimited revives).
inline constexpr FreeRewardOffer kMainScreenCoins{FreeRewardType::viewcoins, 100, WatchFreeViewSystem::gift, true};
inline constexpr FreeRewardOffer kMainScreenGems{FreeRewardType::viewkeys, 8, WatchFreeViewSystem::freeGems, false, true};
inline constexpr FreeRewardOffer kCoinBox{FreeRewardType::viewcoins, 300, WatchFreeViewSystem::coinBox, true};
inline constexpr FreeRewardOffer kWatchVideoPopup{FreeRewardType::viewcoins, 200, -1, true};
inline constexpr FreeRewardOffer kNotEnoughCoins{FreeRewardType::viewcoins, 300, -1, false};
inline constexpr FreeRewardOffer kNotEnoughGems{FreeRewardType::viewkeys, 2, WatchFreeViewSystem::freeGems, false};
}  // namespace free_rewards

// False (nothing shown, nothing counted) while the button cools down or
// when no video could be shown. `beforePopup` runs on the video's report,
// before the reward popup opens (a popup that led here closes itself).
bool OfferFreeReward(const FreeRewardOffer& offer, std::function<void()> beforePopup = {},
                     std::vector<engine::ui::TouchArea*> buttons = {});
// "CD mm:ss" while the slot cools down, else empty.
std::string CoolDownLabel(int slot);
