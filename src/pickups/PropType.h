// Every pickup and power-up kind. The values are exchanged as integers and
// the names are stored in the catalogue ("Text/Upgrades") and in the save
// file, so neither may change.
// The catalogue itself is pickups/Upgrades.h.
#pragma once

#include <array>
#include <span>
#include <string_view>

enum class PropType : int {
  doubleMultiplier = 0,
  coinmagnet = 1,
  flypack = 2,
  shield = 3,
  _notset = 4,
  headstart2000 = 5,
  chest = 6,
  helmet = 7,
  sprintStart = 8,
  supershoes = 9,
  letters = 10,
  scorebooster = 11,
  gem = 12,
  springJump = 13,
  sprint = 14,
  ChargeEnergy = 15,
};

inline constexpr std::array<std::string_view, 16> kPropTypeNames{
    "doubleMultiplier", "coinmagnet", "flypack", "shield",      "_notset",      "headstart2000", "chest",  "helmet",
    "sprintStart",      "supershoes", "letters", "scorebooster", "gem",          "springJump",    "sprint", "ChargeEnergy"};

inline std::span<const std::string_view> EnumNames(PropType) { return kPropTypeNames; }

// The kinds that lie on the track as a pickup of their own.
inline constexpr bool PickupKindIsPlaceable(PropType kind) {
  switch (kind) {
    case PropType::coinmagnet:
    case PropType::doubleMultiplier:
    case PropType::shield:
    case PropType::sprint:
    case PropType::flypack:
    case PropType::gem:
    case PropType::chest:
    case PropType::letters:
    case PropType::springJump:
    case PropType::supershoes: return true;
    case PropType::_notset:
    case PropType::headstart2000:
    case PropType::helmet:
    case PropType::sprintStart:
    case PropType::scorebooster:
    case PropType::ChargeEnergy: return false;
  }
  return false;
}
