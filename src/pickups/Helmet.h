// The helmet a runner wears during a run.
//
// Stand-in: the attachments work turns this into the in-run helmet component;
// the profile and the reward records only need the abilities and their names.
#pragma once

#include <array>
#include <span>
#include <string_view>

class Helmet {
 public:
  // The power a helmet theme gives during a run; stored by name.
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
};

inline constexpr std::array<std::string_view, 9> kHelmAbilityNames{
    "None", "Jumper", "Lowrider", "HighSpeed", "Speed", "DoubleJump", "Glider", "Teleport", "Vanity"};

inline std::span<const std::string_view> EnumNames(Helmet::HelmAbility) { return kHelmAbilityNames; }
