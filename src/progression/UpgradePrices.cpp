/*
 * Answers what a power-up costs at each level. Find asks the attached catalogue if there is one
 * and the built-in table otherwise. The catalogue replaces the table entirely: a kind it lacks
 * gives null, with no second look in the table.
 */
#include "progression/UpgradePrices.h"

#include "common/EnumNames.h"
#include "common/SingleInstance.h"
#include "engine/Log.h"

#include <map>

// -1 stands for "no price", so callers must test for it before using the result as an amount.
int UpgradePrice::getPrice(int tier) const {
  if (pricesRaw.empty()) {
    engine::Log::Warning("Prices is not initialized");
    return -1;
  }
  if (tier < 0 || static_cast<size_t>(tier) >= pricesRaw.size()) {
    engine::Log::Warning("No price for level " + std::to_string(tier));
    return -1;
  }
  return pricesRaw[static_cast<size_t>(tier)];
}

UpgradePriceList& UpgradePriceList::Instance() { return common::Service<UpgradePriceList>(); }

const UpgradePrice* UpgradePriceList::Find(PropType type) const {
  return (catalogue ? *catalogue : BuiltIn()).Find(type);
}

namespace {

class BuiltInPrices : public UpgradePriceSource {
 public:
  BuiltInPrices() {
    using K = common::LanguageKey;
    // Six prices for six tiers, indexed by level: the step from level 4 costs levels[5], 10000,
    // and CanUpgradeFrom(5) is false.
    const std::vector<int> levels{0, 500, 1000, 2500, 5000, 10000};
    table_[PropType::sprint] = {K::PowerupSprint, K::None, "sprint", 6, levels};
    table_[PropType::shield] = {K::PowerupShield, K::None, "shield", 6, levels};
    table_[PropType::coinmagnet] = {K::PowerupMagnet, K::None, "magnet", 6, levels};
    table_[PropType::doubleMultiplier] = {K::PowerupDoubleScore, K::None, "star", 6, levels};
    table_[PropType::ChargeEnergy] = {K::PowerupSkill, K::None, "bolt", 6, levels};
    // With 0 tiers CanUpgradeFrom(0) is false, as 0 < -1 fails. The price is listed twice, so
    // levels 0 and 1 cost the same.
    table_[PropType::chest] = {K::PowerupMysteryBox, K::PowerupMysteryBoxDescription, "chest", 0, {500, 500}};
    table_[PropType::scorebooster] = {K::PowerupScoreBooster, K::None, "booster", 0, {1500, 1500}};
    table_[PropType::headstart2000] = {K::PowerupHeadStart, K::None, "headstart", 0, {2000, 2000}};
    table_[PropType::helmet] = {K::PowerupHelmet, K::None, "helmet", 0, {100, 100}};
  }
  const UpgradePrice* Find(PropType type) const override {
    auto it = table_.find(type);
    return it == table_.end() ? nullptr : &it->second;
  }

 private:
  std::map<PropType, UpgradePrice> table_;
};

}  // namespace

const UpgradePriceSource& UpgradePriceList::BuiltIn() {
  // Built on the first call and kept until the program exits, so pointers returned by its Find
  // stay valid.
  static const BuiltInPrices prices;
  return prices;
}
