#include "ui/CelebrationPopup.h"

#include "common/EnumNames.h"
#include "common/Strings.h"
#include "engine/Engine.h"
#include "engine/ui/Format.h"
#include "engine/ui/Label.h"
#include "engine/ui/TouchArea.h"
#include "progression/RewardManager.h"
#include "ui/UIScreenController.h"

namespace {
std::string Text(common::LanguageKey key) { return engine::Engine::Current().Service<common::Strings>().Get(key); }
}  // namespace

std::string CelebrationPopup::Describe(const CelebrationReward& r) {
  using K = common::LanguageKey;
  switch (r.rewardType) {
    case CelebrationRewardType::coins: return engine::ui::StringFormat(Text(K::RewardCoins), {static_cast<long long>(r.amount)});
    case CelebrationRewardType::keys: return engine::ui::StringFormat(Text(K::RewardGems), {static_cast<long long>(r.amount)});
    case CelebrationRewardType::powerup:
      return engine::ui::StringFormat(Text(K::RewardPowerup),
                                      {static_cast<long long>(r.amount), std::string(common::EnumName(r.powerupType))});
    case CelebrationRewardType::character: return Text(K::RewardCharacter);
    case CelebrationRewardType::highscore: return Text(K::BRAG_CELEBRATION_NEW_HIGHSCORE);
    case CelebrationRewardType::_notset: break;
  }
  return {};
}

void CelebrationPopup::Init() {
  UIBaseScreen::Init();
  list_ = LabelNode("RewardList");
  if (auto* b = TouchNode("CollectButton")) listeners += b->onClick.Add([this] { Collect(); });
}

void CelebrationPopup::Show() {
  UIBaseScreen::Show();
  rewards_ = RewardManager::GetRewardsToUnlockForCelebration();
  std::string text;
  for (const CelebrationReward& r : rewards_) {
    if (!text.empty()) text += "\n";
    text += Describe(r);
  }
  if (list_) list_->SetText(text);
}

void CelebrationPopup::Collect() {
  UIScreenController* ui = UIScreenController::Instance();
  for (const CelebrationReward& r : rewards_) {
    if (ui)
      ui->PayoutCelebrationReward(r);
    else
      RewardManager::RewardPayedOut(r);
  }
  rewards_.clear();
  if (RewardManager::rewardsToUnlockCount() == 0) RewardManager::SetCanShowMultipleQueuedCelebrations(false);
  if (ui) ui->ClosePopup("CelebrationPopup");
}
