/*
 * Runs a free-reward offer from the tap to the reward popup, and makes the texts shown on the
 * buttons. The cool-down is checked first, then a video is requested; counting and paying wait in
 * the callback for its report.
 */
#include "ui/FreeRewardButtons.h"

#include "progression/AchievesManager.h"
#include "ui/VideoReward.h"

bool OfferFreeReward(const FreeRewardOffer& offer, std::function<void()> beforePopup,
                     std::vector<engine::ui::TouchArea*> buttons) {
  // A negative slot means no guard, so the cool-down is not looked up.
  if (offer.slot >= 0 && !WatchFreeViewSystem::Instance().IsCoolingDownOver(offer.slot)) return false;
  using K = Ads_Manager::AdKind;
  std::vector<K> order;
  switch (offer.order) {
    case FreeRewardOffer::Order::VideoFirst: order = {K::RewardedVideo, K::Interstitial}; break;
    case FreeRewardOffer::Order::InterstitialFirst: order = {K::Interstitial, K::RewardedVideo}; break;
    case FreeRewardOffer::Order::InterstitialOnly: order = {K::Interstitial}; break;
  }
  // The callback may run after this function has returned, so it holds its own copies of the offer
  // and of beforePopup.
  return RequestVideoReward(
      order,
      [offer, beforePopup = std::move(beforePopup)] {
        // Counted for a video earned, not for a tap.
        if (offer.counts) {
          AchievesManager& achieves = AchievesManager::Instance();
          achieves.DidAchivements(AchieveType::Audience, 1);
          achieves.DidAchivements(AchieveType::Fans, 1);
          for (AchieveType t : {AchieveType::GetFreeReward1, AchieveType::GetFreeReward2, AchieveType::GetFreeReward3})
            achieves.DidWeeklyTasks(t, 1);
        }
        if (beforePopup) beforePopup();
        FreeRewardManager::Instance().SetFreeRewardType(offer.type, offer.num, false, false, true, nullptr, nullptr,
                                                        offer.slot);
      },
      {}, std::move(buttons));
}

std::string AmountLabel(int num) {
  std::string text = "+";
  text += std::to_string(num);
  return text;
}

// An empty result tells the caller that the cool-down is over; FrontScreen then shows the amount
// instead.
std::string CoolDownLabel(int slot) {
  const WatchFreeViewSystem& w = WatchFreeViewSystem::Instance();
  return w.IsCoolingDownOver(slot) ? std::string() : "CD " + w.GetCoolingDownTime(slot);
}
