/*
 * Offers the coin box and shows either its cool-down or its amount. ShowTimer does all the
 * drawing; it runs when the popup opens, when the coins change and about once a second in between.
 * SaveMeCoinScreenButton leads here from the revive offer by way of the popup queue.
 */
#include "ui/QuickCoinsPopup.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/Format.h"
#include "engine/ui/Label.h"
#include "engine/ui/TouchArea.h"
#include "profile/PlayerInfo.h"
#include "services/Ads_Manager.h"
#include "ui/FreeRewardButtons.h"
#include "ui/UIScreenController.h"

void QuickCoinsPopup::Init() {
  UIBaseScreen::Init();
  timer_ = LabelNode("TimerLabel");
  coins_ = LabelNode("CoinsLabel");
  if (auto* b = TouchNode("CoinBoxButton")) listeners += b->onClick.Add([this] { CoinBoxClicked(); });
  if (auto* b = TouchNode("CloseButton"))
    listeners += b->onClick.Add([] {
      if (UIScreenController* ui = UIScreenController::Instance()) ui->ClosePopup("CoinsUI_quick");
    });
  // Brings the balance up to date without waiting for the next tick.
  listeners += PlayerInfo::Instance().onCoinsChanged.Add([this] { ShowTimer(); });
}

void QuickCoinsPopup::Show() {
  UIBaseScreen::Show();
  ShowTimer();
}

void QuickCoinsPopup::Update() {
  if (!isActive) return;
  nextTick_ -= engine().time().unscaledDeltaTime();
  if (nextTick_ > 0.0f) return;
  // Set to a full second, not reduced by the overshoot: the labels need a regular redraw, not an
  // exact beat.
  nextTick_ = 1.0f;
  ShowTimer();
}

void QuickCoinsPopup::ShowTimer() {
  if (timer_) {
    // An empty cool-down text means the box is ready, and the amount to be won takes its place.
    std::string cd = CoolDownLabel(free_rewards::kCoinBox.slot);
    timer_->SetText(cd.empty() ? AmountLabel(free_rewards::kCoinBox.num) : cd);
  }
  if (coins_) coins_->SetText(engine::ui::GroupThousands(PlayerInfo::Instance().amountOfCoins()));
  // The clock ticks on under the box's own advertisement, which holds the button.
  if (auto* b = TouchNode("CoinBoxButton"))
    b->interactable = WatchFreeViewSystem::Instance().IsCoolingDownOver(free_rewards::kCoinBox.slot) &&
                      !Ads_Manager::Instance().isShowing();
}

void QuickCoinsPopup::CoinBoxClicked() {
  OfferFreeReward(free_rewards::kCoinBox, {}, {TouchNode("CoinBoxButton"), TouchNode("CloseButton")});
}

void SaveMeCoinScreenButton::Awake() {
  if (auto* b = gameObject()->GetComponent<engine::ui::TouchArea>()) listeners += b->onClick.Add([this] { OnClick(); });
}

void SaveMeCoinScreenButton::OnClick() {
  UIScreenController* ui = UIScreenController::Instance();
  if (!ui) return;
  // Closing the offer does not give up the run: only a decline or the end of the countdown does
  // that. Queueing it again makes its Show start a new countdown.
  ui->ClosePopup("SaveMePopup");
  ui->QueuePopup("CoinsUI_quick");
  ui->QueuePopup("SaveMePopup");
}
