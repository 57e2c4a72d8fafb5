// Decision components inside a piece: each keeps some of its alternatives
// and switches the others off when the randomizer pass reaches it.
#pragma once

#include "engine/Component.h"

#include <array>
#include <vector>

namespace engine {
class GameObject;
}

class Randomizer : public engine::Component {
 public:
  Randomizer() { SetTicks(false, false); }
  // Switches every direct child off; called once when the piece is created.
  virtual void InitializeRandomizer();
  // Appends the kept alternatives to objects and switches the others off.
  virtual void PerformRandomizer(std::vector<engine::GameObject*>& objects) = 0;
};

// Keeps one direct child, uniformly.
class RandomizerOne : public Randomizer {
 public:
  void PerformRandomizer(std::vector<engine::GameObject*>& objects) override;
};

// Keeps one entry of Targets, uniformly.
class RandomizerTarget : public Randomizer {
 public:
  std::vector<engine::GameObject*> Targets;
  void PerformRandomizer(std::vector<engine::GameObject*>& objects) override;
};

// Keeps the child that a fixed pattern gives for the object's band of world
// z, so neighbouring pieces in one band agree and the choice moves on from
// band to band.
class RandomizerHold : public Randomizer {
 public:
  static constexpr float distance = 3000.0f;  // world z per pattern step
  static constexpr std::array<int, 21> randomIndices = {0, 1, 2, 3, 0, 4, 5, 1, 0, 2, 4, 1, 3, 2, 0, 5, 1, 0, 3, 1, 3};

  std::vector<engine::GameObject*> children;  // the alternatives, authored
  // The pattern entry for a world z.
  static int PatternIndex(float worldZ);
  void PerformRandomizer(std::vector<engine::GameObject*>& objects) override;
};
