// A reward earned but not yet paid, or being paid: box contents, a character
// unlock, a new best score. The profile keeps the pending ones in the save
// file in the text form below.
#pragma once

#include "pickups/Helmet.h"
#include "pickups/PropType.h"
#include "progression/Characters.h"
#include "progression/Helmets.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

enum class CelebrationRewardOrigin : int { Notset = 0, Chest = 1, SuperChest = 2, CharacterUnlock = 3, NewHighScore = 4, ChestMini = 5 };
enum class CelebrationRewardType : int { _notset = 0, coins = 1, powerup = 2, keys = 3, character = 4, highscore = 5 };

inline constexpr std::array<std::string_view, 6> kCelebrationRewardOriginNames{
    "Notset", "Chest", "SuperChest", "CharacterUnlock", "NewHighScore", "ChestMini"};
inline constexpr std::array<std::string_view, 6> kCelebrationRewardTypeNames{
    "_notset", "coins", "powerup", "keys", "character", "highscore"};
inline std::span<const std::string_view> EnumNames(CelebrationRewardOrigin) { return kCelebrationRewardOriginNames; }
inline std::span<const std::string_view> EnumNames(CelebrationRewardType) { return kCelebrationRewardTypeNames; }

class CelebrationReward {
 public:
  // The member shares its type's name, so the type is written ::qualified here.
  ::CelebrationRewardOrigin CelebrationRewardOrigin = ::CelebrationRewardOrigin::Notset;
  CelebrationRewardType rewardType = CelebrationRewardType::_notset;
  int amount = 0;
  Characters::CharacterType characterType = static_cast<Characters::CharacterType>(0);
  int characterThemeIndex = 0;
  Helmets::HelmType helmType = Helmets::HelmType::notset;
  Helmet::HelmAbility helmPower = Helmet::HelmAbility::None;
  PropType powerupType = PropType::doubleMultiplier;
  int64_t Uid = 0;
  int score = 0;

  // The ten fields, each followed by ",".
  std::string ToString() const;
  // Resets, then reads the ten fields. False when a piece cannot be read;
  // the record then keeps what was read before the failing piece.
  bool PopulateFromString(const std::string& text);
  void ResetToDefaultValues();

  bool operator==(const CelebrationReward&) const = default;
};
