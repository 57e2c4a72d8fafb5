/*
 * Shows the player's currency, best score and multiplier, and offers the two free rewards. The
 * profile's coin and key events call Refresh, as does each Show, while Update handles the amount
 * or cool-down texts on its own one-second timer. Clicks go to OfferFreeReward, which does the
 * cool-down check.
 */
#include "ui/FrontScreen.h"

#include "engine/Engine.h"
#include "engine/ui/Format.h"
#include "engine/ui/Label.h"
#include "engine/ui/TouchArea.h"
#include "profile/PlayerInfo.h"
#include "engine/Transform.h"
#include "ui/FreeRewardButtons.h"

void FrontScreen::Init() {
  UIBaseScreen::Init();
  coinsLabel_ = LabelNode("CoinsLabel");
  gemsLabel_ = LabelNode("GemsLabel");
  bestLabel_ = LabelNode("BestScoreLabel");
  multiplierLabel_ = LabelNode("MultiplierLabel");
  freeCoinsButton_ = TouchNode("FreeCoinsButton");
  freeGemsButton_ = TouchNode("FreeGemsButton");
  if (freeCoinsButton_) listeners += freeCoinsButton_->onClick.Add([this] { FreeCoinsClicked(); });
  if (freeGemsButton_) listeners += freeGemsButton_->onClick.Add([this] { FreeGemsClicked(); });
  if (engine::Transform* b = Node("FreeCoinsButton"))
    if (engine::Transform* a = b->Find("Amount")) freeCoinsAmount_ = a->gameObject()->GetComponent<engine::ui::Label>();
  if (engine::Transform* b = Node("FreeGemsButton"))
    if (engine::Transform* a = b->Find("Amount")) freeGemsAmount_ = a->gameObject()->GetComponent<engine::ui::Label>();
  // Guards against a repeated Init, which would otherwise subscribe Refresh to the profile's
  // events a second time.
  if (!subscribed_) {
    subscribed_ = true;
    PlayerInfo& profile = PlayerInfo::Instance();
    listeners += profile.onCoinsChanged.Add([this] { Refresh(); });
    listeners += profile.onKeysChanged.Add([this] { Refresh(); });
  }
}

void FrontScreen::Show() {
  UIBaseScreen::Show();
  // A timer at zero makes the next active Update write the button texts at once instead of up to a
  // second later.
  timerSeconds_ = 0.0f;
  Refresh();
}

void FrontScreen::Refresh() {
  PlayerInfo& profile = PlayerInfo::Instance();
  if (coinsLabel_) coinsLabel_->SetText(engine::ui::GroupThousands(profile.amountOfCoins()));
  if (gemsLabel_) gemsLabel_->SetText(engine::ui::GroupThousands(profile.amountOfKeys()));
  if (bestLabel_) bestLabel_->SetText(engine::ui::GroupThousands(profile.highestScore()));
  if (multiplierLabel_) {
    std::string multiplier = "x";
    multiplier += std::to_string(profile.rawMultiplier());
    multiplierLabel_->SetText(multiplier);
  }
}

// Leaves out buttons the layout lacks, so the list holds no null pointers.
std::vector<engine::ui::TouchArea*> FrontScreen::FreeButtons() const {
  std::vector<engine::ui::TouchArea*> buttons;
  for (engine::ui::TouchArea* b : {freeCoinsButton_, freeGemsButton_})
    if (b) buttons.push_back(b);
  return buttons;
}

void FrontScreen::FreeCoinsClicked() { OfferFreeReward(free_rewards::kMainScreenCoins, {}, FreeButtons()); }

void FrontScreen::FreeGemsClicked() { OfferFreeReward(free_rewards::kMainScreenGems, {}, FreeButtons()); }

void FrontScreen::Update() {
  // The cool-down labels count down once a second of real time.
  timerSeconds_ -= engine().time().unscaledDeltaTime();
  // The timer keeps falling while the screen is inactive and is reset only past this check, so the
  // texts are due as soon as it is active again.
  if (timerSeconds_ > 0.0f || !isActive) return;
  timerSeconds_ = 1.0f;
  auto show = [](engine::ui::Label* label, const FreeRewardOffer& offer) {
    if (!label) return;
    std::string cd = CoolDownLabel(offer.slot);
    // The coins button reads "+100" when ready and the "CD" text while its slot cools down.
    label->SetText(cd.empty() ? AmountLabel(offer.num) : cd);
  };
  show(freeCoinsAmount_, free_rewards::kMainScreenCoins);
  show(freeGemsAmount_, free_rewards::kMainScreenGems);
}
