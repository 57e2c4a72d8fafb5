// The power a helmet theme gives during a run; stored by name in the helmet
// theme catalogue and in reward records, so a name never changes.
#pragma once

#include <array>
#include <span>
#include <string_view>

enum class HelmAbility : int {
  None = 0,
  Jumper = 1,
  Lowrider = 2,
  HighSpeed = 3,
  Speed = 4,
  DoubleJump = 5,
  Glider = 6,
  Teleport = 7,
  Vanity = 8,
};

inline constexpr std::array<std::string_view, 9> kHelmAbilityNames{
    "None", "Jumper", "Lowrider", "HighSpeed", "Speed", "DoubleJump", "Glider", "Teleport", "Vanity"};

inline std::span<const std::string_view> EnumNames(HelmAbility) { return kHelmAbilityNames; }
