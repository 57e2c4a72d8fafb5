/*
 * Decides whether to queue a daily reward offer and, once the popup is open, hands its watch press
 * to OfferFreeReward. OfferIfDue makes its checks in turn and changes nothing until they have all
 * passed. The stamp it then leaves in the profile is what ShownOnDay reads next time.
 */
#include "ui/WatchVideoPopup.h"

#include "engine/ui/Label.h"
#include "engine/ui/TouchArea.h"
#include "profile/PlayerInfo.h"
#include "progression/FreeRewardManager.h"
#include "services/Ads_Manager.h"
#include "ui/FreeRewardButtons.h"
#include "ui/UIScreenController.h"

#include <chrono>

bool WatchVideoPopup::ShownOnDay(int64_t nowUtcSeconds) {
  using std::chrono::days;
  const Timestamp now{std::chrono::seconds{nowUtcSeconds}};
  // Whole days are compared, not elapsed time: stamps at 86399 and 86400 seconds are one second
  // apart yet fall on days 0 and 1.
  return std::chrono::floor<days>(PlayerInfo::Instance().lastShowWatchVideoPopupDate()) == std::chrono::floor<days>(now);
}

bool WatchVideoPopup::OfferIfDue() {
  UIScreenController* ui = UIScreenController::Instance();
  PlayerInfo& profile = PlayerInfo::Instance();
  if (!ui || ui->IsPopupAlreadyQueued(kName)) return false;
  if (!profile.tutorialCompleted() || profile.numberOfRuns() < kRunsBeforeOffer) return false;
  const int64_t now = WatchFreeViewSystem::Instance().nowUtcSeconds();
  if (ShownOnDay(now)) return false;
  const Ads_Manager& ads = Ads_Manager::Instance();
  if (!ads.IsLoaded(Ads_Manager::AdKind::RewardedVideo) && !ads.IsLoaded(Ads_Manager::AdKind::Interstitial)) return false;
  // Stamped on queueing, so the day is used up even if the player closes the popup without
  // watching.
  profile.SetLastShowWatchVideoPopupDate(Timestamp{std::chrono::seconds{now}});
  ui->QueuePopup(kName);
  return true;
}

void WatchVideoPopup::Init() {
  UIBaseScreen::Init();
  if (auto* b = TouchNode("WatchButton")) listeners += b->onClick.Add([this] { WatchClicked(); });
}

void WatchVideoPopup::Show() {
  UIBaseScreen::Show();
  if (auto* amount = LabelNode("Amount")) amount->SetText(AmountLabel(free_rewards::kWatchVideoPopup.num));
}

void WatchVideoPopup::WatchClicked() {
  UIScreenController* ui = UIScreenController::Instance();
  OfferFreeReward(free_rewards::kWatchVideoPopup, [ui] {
    if (ui) ui->ClosePopup(kName);
  }, {TouchNode("WatchButton"), TouchNode("CloseButton")});
}
