// Every pickup and power-up kind. The values are exchanged as integers and
// the names are stored in the catalogue ("Text/Upgrades") and in the save
// file, so neither may change.
//
// Stand-in: the power-up catalogue work adds the catalogue itself; the
// profile only needs the kinds and their names.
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
