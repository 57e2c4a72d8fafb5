/*
 * Passes the missing currency from Offer to Show through a shared request object, since the popup
 * is queued by name alone. Show copies it into currency_ and fills the labels from it, and
 * WatchClicked offers the reward for that same currency.
 */
#include "ui/NotEnoughCurrencyPopup.h"

#include "common/SingleInstance.h"
#include "common/Strings.h"
#include "engine/Engine.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TouchArea.h"
#include "ui/FreeRewardButtons.h"
#include "ui/UIScreenController.h"

namespace {

// Which currency the next showing is about.
struct NotEnoughCurrencyRequest {
  NotEnoughCurrencyPopup::Currency currency = NotEnoughCurrencyPopup::Currency::coins;
};

}  // namespace

void NotEnoughCurrencyPopup::Offer(Currency currency) {
  // Written even if the popup is already queued, so the latest call before the showing decides:
  // coins, then gems, shows gems.
  common::Service<NotEnoughCurrencyRequest>().currency = currency;
  UIScreenController* ui = UIScreenController::Instance();
  if (ui && !ui->IsPopupAlreadyQueued("NotEnoughCurrencyPopup")) ui->QueuePopup("NotEnoughCurrencyPopup");
}

void NotEnoughCurrencyPopup::Init() {
  UIBaseScreen::Init();
  title_ = LabelNode("Title");
  amount_ = LabelNode("Amount");
  if (auto* b = TouchNode("WatchButton")) listeners += b->onClick.Add([this] { WatchClicked(); });
}

void NotEnoughCurrencyPopup::Show() {
  UIBaseScreen::Show();
  // The copy keeps a later Offer from changing the reward behind a popup already on screen.
  currency_ = common::Service<NotEnoughCurrencyRequest>().currency;
  const common::Strings& strings = engine().Service<common::Strings>();
  bool gems = currency_ == Currency::gems;
  if (title_) title_->SetText(strings.Get(gems ? common::LanguageKey::NotEnoughGemsTitle : common::LanguageKey::NotEnoughCoinsTitle));
  if (amount_) amount_->SetText(AmountLabel(gems ? free_rewards::kNotEnoughGems.num : free_rewards::kNotEnoughCoins.num));
  if (auto* icon = SpriteNode("RewardIcon")) icon->spriteName = gems ? "gem" : "coins";
  if (auto* cd = LabelNode("TimerLabel")) cd->SetText(gems ? CoolDownLabel(free_rewards::kNotEnoughGems.slot) : "");
}

void NotEnoughCurrencyPopup::WatchClicked() {
  UIScreenController* ui = UIScreenController::Instance();
  bool gems = currency_ == Currency::gems;
  // Closing is left to the callback, so a tap alone does not dismiss the popup.
  OfferFreeReward(
      gems ? free_rewards::kNotEnoughGems : free_rewards::kNotEnoughCoins,
      [ui] {
        if (ui) ui->ClosePopup("NotEnoughCurrencyPopup");
      },
      {TouchNode("WatchButton"), TouchNode("CloseButton")});
}
