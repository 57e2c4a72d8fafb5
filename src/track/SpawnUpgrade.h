// A power-up slot in a piece: one hidden object per special pickup kind; the
// spawner decides which one (if any) shows when the piece is laid.
#pragma once

#include "track/Randomizer.h"

class SpawnUpgrade : public Randomizer {
 public:
  engine::GameObject* dailyLetter = nullptr;
  engine::GameObject* doubleScoreMultiplier = nullptr;
  engine::GameObject* sprintPickup = nullptr;
  engine::GameObject* shield = nullptr;
  engine::GameObject* magnetBooster = nullptr;
  engine::GameObject* mysteryBox = nullptr;
  engine::GameObject* gem = nullptr;
  bool outTunnel = true;  // false inside a tunnel: no sprint there

  void PerformRandomizer(std::vector<engine::GameObject*>& objects) override;
  // Makes each kind's object a pickup of that kind (once, when the piece is built).
  void EquipPickups();
};
