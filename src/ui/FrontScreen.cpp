#include "ui/FrontScreen.h"

#include "engine/Engine.h"
#include "engine/ui/Format.h"
#include "engine/ui/Label.h"
#include "engine/ui/TouchArea.h"
#include "profile/PlayerInfo.h"
#include "progression/AchievesManager.h"
#include "progression/FreeRewardManager.h"
#include "ui/VideoReward.h"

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
  if (!subscribed_) {
    subscribed_ = true;
    PlayerInfo& profile = PlayerInfo::Instance();
    listeners += profile.onCoinsChanged.Add([this] { Refresh(); });
    listeners += profile.onKeysChanged.Add([this] { Refresh(); });
  }
}

void FrontScreen::Show() {
  UIBaseScreen::Show();
  Refresh();
}

void FrontScreen::Refresh() {
  PlayerInfo& profile = PlayerInfo::Instance();
  if (coinsLabel_) coinsLabel_->SetText(engine::ui::GroupThousands(profile.amountOfCoins()));
  if (gemsLabel_) gemsLabel_->SetText(engine::ui::GroupThousands(profile.amountOfKeys()));
  if (bestLabel_) bestLabel_->SetText(engine::ui::GroupThousands(profile.highestScore()));
  if (multiplierLabel_) multiplierLabel_->SetText("x" + std::to_string(profile.rawMultiplier()));
}

std::vector<engine::ui::TouchArea*> FrontScreen::FreeButtons() const {
  std::vector<engine::ui::TouchArea*> buttons;
  for (engine::ui::TouchArea* b : {freeCoinsButton_, freeGemsButton_})
    if (b) buttons.push_back(b);
  return buttons;
}

void FrontScreen::FreeCoinsClicked() {
  AchievesManager& achieves = AchievesManager::Instance();
  achieves.DidAchivements(AchieveType::Audience, 1);
  achieves.DidAchivements(AchieveType::Fans, 1);
  for (AchieveType t : {AchieveType::GetFreeReward1, AchieveType::GetFreeReward2, AchieveType::GetFreeReward3})
    achieves.DidWeeklyTasks(t, 1);
  RequestVideoReward(
      {Ads_Manager::AdKind::RewardedVideo, Ads_Manager::AdKind::Interstitial},
      [] {
        FreeRewardManager::Instance().SetFreeRewardType(FreeRewardType::viewcoins, kFreeCoins, false, false, false,
                                                        nullptr, nullptr);
      },
      {}, FreeButtons());
}

void FrontScreen::FreeGemsClicked() {
  RequestVideoReward(
      {Ads_Manager::AdKind::Interstitial},
      [] {
        FreeRewardManager::Instance().SetFreeRewardType(FreeRewardType::viewkeys, kFreeGems, false, false, false,
                                                        nullptr, nullptr);
      },
      {}, FreeButtons());
}
