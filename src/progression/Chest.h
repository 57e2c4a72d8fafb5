// Mystery boxes: the weighted prize table of each kind of box, the fixed
// gifts of a player's first boxes, and the draw that decides a box's content
// when it is earned.
#pragma once

#include "pickups/PropType.h"
#include "progression/CelebrationReward.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

class PlayerInfo;
namespace engine {
class Resources;
}

class Chest {
 public:
  enum class Type : int { Normal = 0, Super = 1, Mini = 2 };

  struct PrizeEntry {
    CelebrationRewardType itemType = CelebrationRewardType::_notset;
    float weight = 0.0f;
    int min = 1;
    int max = 1;  // never drawn itself when above min
    PropType propType = PropType::_notset;
    bool operator==(const PrizeEntry&) const = default;
  };

  // A table per kind, indexed by the Type value, in file order.
  std::vector<std::vector<PrizeEntry>> prizeTables;

  // A uniform number from 0 to 1, both ends possible, and a whole number
  // from min up to but not including max. Tests set both; by default they
  // come from the engine's random numbers.
  std::function<float()> random01;
  std::function<int(int, int)> randomRange;

  // "Text/Chest"; false (tables left empty) when missing, empty or not a list.
  bool LoadPrizeTables(const engine::Resources& resources);
  bool LoadPrizeTables(const std::string& text);
  // The same nesting, for authoring the resource.
  std::string SavePrizeTables() const;
  static PrizeEntry ParsePrizeEntry(const std::string& json);
  // What is wrong with a prize resource (--check-data).
  static std::vector<std::string> Check(const std::string& text);

  // Nothing when the table is empty or the walk ends without an entry.
  std::optional<PrizeEntry> RollFromPrizeEntry(Type kind) const;
  // The fixed gifts of a player's first boxes (counts the box in the profile).
  static std::optional<CelebrationReward> RewardOfFirstOpen(Type kind, PlayerInfo& profile);
  // A first-box gift, else a draw; nothing (logged) when the draw is empty.
  std::optional<CelebrationReward> Roll(Type kind, PlayerInfo& profile) const;

  static std::optional<Type> KindOf(CelebrationRewardOrigin origin);

 private:
  float Random01() const;
  int RandomRange(int min, int max) const;
};
