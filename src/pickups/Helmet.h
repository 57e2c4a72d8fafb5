// STAND-IN until the attachments land: the helmet as the run and the power-up
// timers see it. Worn from Add until it takes a hit, then cooling down until
// ResetHelmet; its abilities, models and sounds come with the real one. The
// profile and the reward records use its ability names.
#pragma once

#include "pickups/CharacterAttachment.h"

#include <array>
#include <span>
#include <string_view>

class Helmet : public CharacterAttachment {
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

  static Helmet* Instance();

  float WaitForParticlesDelay = 0.144f;  // added to the cool-down before its timer entry goes
  bool isAllowed = true;
  bool isActive = false;      // worn
  bool isInCooldown = false;  // ended and cooling down

  engine::Routine CreateRoutine() override;
  bool ShouldPauseInFlypack() const override { return true; }
  void EndForReset() override;
  // The cool-down is over (the power-up timers) or the menu is staged.
  void ResetHelmet() { isInCooldown = false; }
  void End();
};

inline constexpr std::array<std::string_view, 9> kHelmAbilityNames{
    "None", "Jumper", "Lowrider", "HighSpeed", "Speed", "DoubleJump", "Glider", "Teleport", "Vanity"};

inline std::span<const std::string_view> EnumNames(Helmet::HelmAbility) { return kHelmAbilityNames; }
