// What the shop needs of a power-up's catalogue entry: its name, icon,
// number of levels and price per level. The power-up catalogue answers
// through `UpgradePriceList::catalogue` once it is attached; until then the
// shop uses its built-in table, so the shop works on its own.
#pragma once

#include "common/LanguageKey.h"
#include "pickups/PropType.h"

#include <string>
#include <vector>

struct UpgradePrice {
  common::LanguageKey name = common::LanguageKey::None;
  common::LanguageKey mysteryBoxDescription = common::LanguageKey::None;
  std::string iconName;
  int numberOfTiers = 0;      // the top level is numberOfTiers - 1
  std::vector<int> pricesRaw;  // index = level

  // The price of a level; -1 (logged) when it has none.
  int getPrice(int tier) const;
  // Whether a level can still be bought on top of `tier`.
  bool CanUpgradeFrom(int tier) const { return tier < numberOfTiers - 1; }
};

class UpgradePriceSource {
 public:
  virtual ~UpgradePriceSource() = default;
  // Null for a kind the catalogue does not sell.
  virtual const UpgradePrice* Find(PropType type) const = 0;
};

// The engine's price list: the attached catalogue, else the built-in table.
class UpgradePriceList {
 public:
  static UpgradePriceList& Instance();
  const UpgradePriceSource* catalogue = nullptr;
  const UpgradePrice* Find(PropType type) const;
  static const UpgradePriceSource& BuiltIn();
};
