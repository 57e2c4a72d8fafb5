// What the profile needs from catalogues and managers that are built after
// it. Each is asked at the moment a rule needs it, never while loading, so
// the profile keeps every saved value whatever order the game starts things
// in; until one is attached the profile answers with a safe default.
#pragma once

#include "pickups/PropType.h"
#include "progression/CelebrationReward.h"
#include "progression/Characters.h"
#include "progression/DailyWordReward.h"

#include <functional>
#include <optional>
#include <vector>

// The character catalogue, as far as ownership rules need it.
class CharacterCatalog {
 public:
  struct Facts {
    Characters::UnlockType unlockType = Characters::UnlockType::symbols;
    int Price = 0;             // tokens that make the character owned
    int customThemeCount = 0;  // outfits besides the character's own look
  };
  virtual ~CharacterCatalog() = default;
  // Nothing for a character the catalogue does not list.
  virtual std::optional<Facts> GetCharacter(Characters::CharacterType character) const = 0;
};

// The power-up catalogue: durations per upgrade tier and speeds.
class PowerupCatalog {
 public:
  struct Facts {
    std::vector<float> durations;  // index = tier
    float speed = 0.0f;
    float landSpeed = 0.0f;
  };
  virtual ~PowerupCatalog() = default;
  // Nothing for a kind without an entry.
  virtual const Facts* GetPowerup(PropType type) const = 0;
};

// The daily word's reward table.
class DailyWordRewardTable {
 public:
  virtual ~DailyWordRewardTable() = default;
  // The reward for a day index (clamped to the table); nothing for an empty table.
  virtual std::optional<DailyWordReward> GetRewardForDay(int dayIndex) const = 0;
};

// Calls the profile makes into other subsystems. An empty one is skipped.
struct ProfileHooks {
  // Ranking: hand over a finished run's score to be pushed once server time is known.
  std::function<void(int score)> pushScore;
  // Missions: a broken daily-word streak clears DailyQuestInRow progress.
  std::function<void()> removeProgressForDailyQuestInRow;
  // Missions: a completed word reports DailyQuests and DailyQuestInRow, 1 each.
  std::function<void()> reportDailyWordCompleted;
  // Letter pickups: the letter on offer may have changed.
  std::function<void()> updateDailyLetter;
  // Rewards: a mystery box of this origin was earned.
  std::function<void(CelebrationRewardOrigin origin)> addBoxToUnlock;
  // Slide-ins for a completed word: the new coin or key amount, or a box.
  std::function<void(int coins)> showDailyWordCoins;
  std::function<void(int keys)> showDailyWordKeys;
  std::function<void()> showDailyWordChest;
};

struct ProfileLinks {
  const CharacterCatalog* characters = nullptr;
  const PowerupCatalog* powerups = nullptr;
  const DailyWordRewardTable* dailyWordRewards = nullptr;
  ProfileHooks hooks;
};
