#include "ui/WatchVideoPopup.h"

#include "engine/ui/Label.h"
#include "engine/ui/TouchArea.h"
#include "profile/PlayerInfo.h"
#include "progression/Calendar.h"
#include "ui/FreeRewardButtons.h"
#include "ui/UIScreenController.h"

void WatchVideoPopup::OfferOnceADay() {
  UIScreenController* ui = UIScreenController::Instance();
  if (!ui || ui->IsPopupAlreadyQueued("WatchVideoPopup")) return;
  PlayerInfo& profile = PlayerInfo::Instance();
  Timestamp now = profile.nowUtc();
  if (calendar::LocalDate(profile.lastShowWatchVideoPopupDate()) == calendar::LocalDate(now)) return;
  // Stamped when offered, taken or not: a player who closed it is not asked again today.
  profile.SetLastShowWatchVideoPopupDate(now);
  ui->QueuePopup("WatchVideoPopup");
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
  OfferFreeReward(
      free_rewards::kWatchVideoPopup,
      [ui] {
        if (ui) ui->ClosePopup("WatchVideoPopup");
      },
      {TouchNode("WatchButton"), TouchNode("CloseButton")});
}
