// A row of coins inside a piece that slides towards the runner: the row's
// place, like a moving train's, follows how far the runner still is from
// the row's authored spot; after the runner's death the rows near it slide
// on by time.
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {
class Transform;
}
class Game;

class MovingCoin : public engine::Component {
 public:
  MovingCoin() { SetTicks(true, false); }

  bool autoPilot = false;
  engine::Vec3 originePos{0.0f};  // the authored local position
  engine::Transform* coin = nullptr;  // the sliding group
  Game* game = nullptr;
  float speed = 1.0f;
  engine::Transform* characterController = nullptr;

  static void ActivateAutoPilot();

  void Awake() override;
  void Update() override;
  void OnDestroy() override;
  void OnActivate();
  void OnDeactivate();
};
