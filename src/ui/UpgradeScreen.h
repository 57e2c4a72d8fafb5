// The shop ("UpgradesUI_shop"): the permanent power-ups, upgraded level by
// level, then the single-use items bought one at a time. Once a day one
// low-level power-up is offered for free for a video.
#pragma once

#include "common/LanguageKey.h"
#include "engine/Event.h"
#include "pickups/PropType.h"
#include "progression/PurchaseHandler.h"
#include "ui/UIBaseScreen.h"
#include "ui/Wallet.h"

#include <map>
#include <string>
#include <vector>

namespace engine::ui {
class Label;
class Sprite;
class Table;
class TouchArea;
}  // namespace engine::ui

class UpgradeHelper;

// A row's buy or watch button.
class BuyButtonIngame : public engine::Component, public UpgradePurchaseListener {
 public:
  BuyButtonIngame() { SetTicks(false, false); }
  PropType type = PropType::_notset;
  UpgradeHelper* updater = nullptr;
  bool isWatch = false;  // the free offer's button

  void Awake() override;
  void initBuyButton(PropType t) { type = t; }
  void OnClick();
  // The free grant after the video reported it was earned.
  void BuysSuccessful();
  void PurchaseSuccessful() override;
  void PurchaseFailure() override;
  bool purchaseInProgress() const { return _purchaseInProgress; }

 private:
  bool _purchaseInProgress = false;
};

class UpgradeHelper : public engine::Component {
 public:
  UpgradeHelper() { SetTicks(false, false); }
  void InitPermanent(PropType type);
  void InitPermanentWatch(PropType type);
  void InitSingle(PropType type);
  void RefreshUpgradeUI();
  void UpgradePurchased(PropType type);
  PropType type() const { return _type; }
  bool buyButtonShown() const;
  bool watchButtonShown() const;
  std::string priceText() const;
  // Filled level slots of the indicator, and all of them.
  int filledTiers() const { return filled_; }
  int tierSlots() const { return slots_; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  void Setup(PropType type);
  void SetupTiers();
  bool IsPermanent() const;
  engine::Transform* Child(const char* name) const;
  void SetLabel(const char* name, const std::string& text) const;

  PropType _type = PropType::_notset;
  bool _hasInited = false;
  int filled_ = 0, slots_ = 0;
  engine::SubscriptionSet active_;
};

class UpgradeScreen : public UIBaseScreen {
 public:
  static constexpr const char* kRowTemplate = "Prefabs/rows/UpgradeRow";
  static constexpr const char* kHeadingTemplate = "Prefabs/rows/UpgradeHeading";
  // Only a power-up at this level or lower is offered for free.
  static constexpr int kFreeOfferMaxTier = 3;

  static UpgradeScreen* instance;
  const std::vector<PropType> powerupPermanent{PropType::sprint, PropType::shield, PropType::coinmagnet,
                                               PropType::doubleMultiplier, PropType::ChargeEnergy};
  const std::vector<PropType> powerupSingleUse{PropType::chest, PropType::scorebooster, PropType::headstart2000};

  void Init() override;
  void Show() override;
  void Hide() override;
  void OnDestroy() override;

  void FillTable();
  // Picks the day's free offer among the power-ups that may have it now.
  void setWatchPropType();
  void RefreshWatchType();
  const std::vector<PropType>& watchList() const { return watchList_; }
  UpgradeHelper* Row(PropType type) const;
  const std::vector<UpgradeHelper*>& rows() const { return cachedUpgradeHelpers; }
  engine::ui::Table* table() const { return _table; }

 private:
  UpgradeHelper* MakeRow(PropType type, bool permanent, bool watch);
  void MakeHeading(common::LanguageKey title, common::LanguageKey description);
  std::string NextName();

  engine::ui::Table* _table = nullptr;
  std::map<PropType, UpgradeHelper*> upgradeHelpers;
  std::vector<UpgradeHelper*> cachedUpgradeHelpers;
  int numberOfObjects = 0;
  std::vector<PropType> watchList_;
  Wallet wallet_;
  engine::SubscriptionSet showing_;
};
