// Turns the runner's events into the run's counters: jumps, rolls (and the
// lane they were in) and the kind of each critical hit.
#pragma once

#include "engine/Component.h"

class Character;
class GameStats;

class CharacterStats : public engine::Component {
 public:
  CharacterStats() { SetTicks(false, false); }

  Character* character = nullptr;
  GameStats* stats = nullptr;

  void Start() override;
};
