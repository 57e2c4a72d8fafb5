#include "ui/GetFreeRewardPopup.h"

#include "common/Strings.h"
#include "engine/Engine.h"
#include "engine/ui/Format.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TouchArea.h"
#include "profile/PlayerInfo.h"
#include "progression/FreeRewardManager.h"
#include "ui/UIScreenController.h"
#include "ui/VideoReward.h"

void GetFreeRewardPopup::Init() {
  UIBaseScreen::Init();
  message_ = LabelNode("Message");
  if (auto* b = TouchNode("GetButton")) listeners += b->onClick.Add([this] { GetBtnOnClick(); });
  if (auto* b = TouchNode("CloseButton")) listeners += b->onClick.Add([this] { CloseBtnOnClick(); });
}

void GetFreeRewardPopup::Show() {
  UIBaseScreen::Show();
  isRewardShowing = true;
  const FreeRewardPopupData& data = FreeRewardManager::Instance().GetRewardPopupData();
  if (engine::Transform* mask = Node("Mask"))
    if (auto* w = mask->gameObject()->GetComponent<engine::ui::Widget>()) w->alpha = 0.1f;
  // The player can always leave without the reward (the back key does the
  // same): a popup without a way out held the menu until it was taken.
  SetNodeActive(Node("CloseButton"), true);
  const common::Strings& strings = engine().Service<common::Strings>();
  bool headStart = data.rewardType == FreeRewardType::headstart2000;
  bool booster = data.rewardType == FreeRewardType::scorebooster;
  bool gems = data.rewardType == FreeRewardType::keys || data.rewardType == FreeRewardType::viewkeys;
  SetNodeActive(Node("HeadStartIcons"), headStart);
  SetNodeActive(Node("ScoreBoosterIcons"), booster);
  if (message_) {
    message_->gameObject()->SetActive(!headStart && !booster);
    common::LanguageKey key = gems ? common::LanguageKey::FreeGemsRewardMessage : common::LanguageKey::FreeCoinsRewardMessage;
    message_->SetText(engine::ui::StringFormat(strings.Get(key), {static_cast<long long>(data.num)}));
  }
  if (auto* icon = SpriteNode("RewardIcon")) icon->spriteName = gems ? "gem" : headStart ? "headstart" : booster ? "booster" : "coins";
  // Over the game-over screen the panel sits in the middle; elsewhere a little higher.
  UIScreenController* ui = UIScreenController::Instance();
  if (engine::Transform* panel = Node("Panel"))
    panel->SetLocalPosition({0.0f, ui && ui->GetTopScreenName() == "GameoverUI" ? 0.0f : 30.0f, 0.0f});
  SetNodeActive(Node("Finger"), true);
  if (data.showAd) {
    if (data.showAdDelay)
      StartCoroutine(DelayedInterstitial());
    else
      Interstitial();
  }
}

void GetFreeRewardPopup::Hide() {
  // However it closed (its close button, the back key, another flow) without
  // the reward taken, the caller hears it once.
  bool notTaken = isRewardShowing;
  isRewardShowing = false;
  UIBaseScreen::Hide();
  if (notTaken) {
    const FreeRewardPopupData& data = FreeRewardManager::Instance().GetRewardPopupData();
    if (data.closeCallback) data.closeCallback();
  }
}

engine::Routine GetFreeRewardPopup::DelayedInterstitial() {
  co_await engine::WaitRealSeconds{delayGiftClick};
  Interstitial();
}

void GetFreeRewardPopup::Interstitial() {
  // Paid only for an advertisement watched to its end.
  RequestVideoReward({Ads_Manager::AdKind::Interstitial}, [this] { GetBtnOnClick(); }, {},
                     {TouchNode("GetButton"), TouchNode("CloseButton")});
}

void GetFreeRewardPopup::GetBtnOnClick() {
  if (!isRewardShowing) return;
  isRewardShowing = false;
  FreeRewardPopupData data = FreeRewardManager::Instance().GetRewardPopupData();
  PlayerInfo& profile = PlayerInfo::Instance();
  // The button's cool-down starts with what it pays, before anyone hears of the payment.
  if (data.coolDownSlot >= 0) WatchFreeViewSystem::Instance().SetFreeTime(data.coolDownSlot);
  switch (data.rewardType) {
    case FreeRewardType::headstart2000: profile.IncreaseUpgradeAmount(PropType::headstart2000, data.num); break;
    case FreeRewardType::scorebooster: profile.IncreaseUpgradeAmount(PropType::scorebooster, data.num); break;
    case FreeRewardType::coins:
    case FreeRewardType::viewcoins: profile.AddCoins(data.num); break;
    case FreeRewardType::keys:
    case FreeRewardType::viewkeys: profile.AddKeys(data.num); break;
    case FreeRewardType::doublecoins:  // the caller did the doubling; the popup only shows it
    case FreeRewardType::notset: break;
  }
  profile.SaveIfDirty();  // a reward paid
  if (data.getCallback) data.getCallback();
  if (UIScreenController* ui = UIScreenController::Instance()) ui->ClosePopup("GetFreeRewardPopup");
}

void GetFreeRewardPopup::CloseBtnOnClick() {
  // Hiding tells the caller it was closed without the reward.
  if (UIScreenController* ui = UIScreenController::Instance()) ui->ClosePopup("GetFreeRewardPopup");
}
