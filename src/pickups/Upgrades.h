// The power-up catalogue ("Text/Upgrades"): per kind, the duration at each
// upgrade level, speeds, how often and how early it spawns, what each level
// costs, and its texts and icon. The profile stores only the levels bought;
// every duration and price is looked up here.
#pragma once

#include "common/LanguageKey.h"
#include "pickups/PropType.h"
#include "profile/ProfileLinks.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Resources;
}

// One catalogue entry. The durations and speeds the profile reads are its
// PowerupCatalog facts, so there is one copy of them.
struct Upgrade : PowerupCatalog::Facts {
  common::LanguageKey name = common::LanguageKey::None;
  common::LanguageKey nameTwoLines = common::LanguageKey::None;
  common::LanguageKey description = common::LanguageKey::None;
  common::LanguageKey mysteryBoxDescription = common::LanguageKey::None;
  int numberOfTiers = 0;
  int spawnProbability = 0;     // weight when the spawner draws a kind
  int minimumMeters = 0;        // metres before this kind may spawn again
  int coinmagnetRange = 0;
  std::vector<int> pricesRaw;   // base price per level; empty when absent
  int levelPriceMultiplyer = 0;  // added per mission set reached
  std::string iconName;
  int weight = 0;

  // Problems are appended (unknown text keys, unreadable numbers); a text
  // that is not a JSON object gives an entry with every field at zero.
  static Upgrade Parse(std::string_view json, std::vector<std::string>* problems = nullptr);

  // The two-line name when it has a text, otherwise the name.
  common::LanguageKey GetName() const;
  // Price of a level for a player in mission set `taskSet` when `storySets`
  // story sets exist (a negative count: no limit). -1 (logged) without
  // prices or for a level the catalogue does not price.
  int getPrice(int tier, int taskSet, int storySets) const;
  // The duration of a level; the highest level's (logged) beyond the list,
  // 0 without durations.
  float GetDuration(int tier) const;
};

class Upgrades : public PowerupCatalog {
 public:
  // The application's catalogue; the first call loads "Text/Upgrades" and
  // attaches it to the profile.
  static Upgrades& Instance();
  static void LoadFile() { Instance(); }

  // Replaces the map from the resource; a missing or broken resource leaves
  // it empty (logged). Returns the map.
  const std::map<PropType, Upgrade>& Load(const engine::Resources& resources);
  // Replaces the map from text. Unknown and repeated members are skipped
  // with a log line, never ending the load.
  const std::map<PropType, Upgrade>& LoadText(std::string_view text, std::vector<std::string>* problems = nullptr);

  const std::map<PropType, Upgrade>& upgrades() const { return upgrades_; }
  const Upgrade* Get(PropType type) const;
  const Facts* GetPowerup(PropType type) const override { return Get(type); }

  // Price of the next purchase of a level for the current player: the
  // mission set from the profile, the number of story sets from the
  // missions when they say (storySetCount).
  int getPrice(PropType type, int tier) const;
  std::function<int()> storySetCount;

  // What --check-data reports: the kinds the game needs, a duration and a
  // price for every level of an upgradable kind, known text keys.
  static std::vector<std::string> Check(std::string_view text);

 private:
  std::map<PropType, Upgrade> upgrades_;
};
