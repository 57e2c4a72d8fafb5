// Drawing coins in to the runner: what the coin magnet and the helmet's coin
// pull share. A pull moves the coin's pivot from where it was towards the
// runner (who keeps moving) over |distance| / (pullSpeed x normalised game
// speed) seconds, then collects it through the coin's own pickup.
#pragma once

#include "engine/Math.h"

#include <vector>

namespace engine {
class Collider;
class Engine;
class Transform;
}  // namespace engine
class Character;
class PickupParticles;

// What a magnet needs of a coin. A coin pickup implements it beside its
// pickup interface; the magnet finds it on the collider's object.
class MagnetCoin {
 public:
  virtual ~MagnetCoin() = default;
  // Collectable and not already on its way.
  virtual bool CanBePulled() const = 0;
  // The part that flies to the runner; put back by the coin when it is reused.
  virtual engine::Transform* PullPivot() = 0;
  // Taken by a magnet: its own collider goes off so it is not counted twice.
  virtual void BeginPull() = 0;
  // Given back without being collected (the run or the menu starts).
  virtual void ReleasePull() = 0;
  // Arrived: collected as if touched.
  virtual void CompletePull(PickupParticles* particles) = 0;
};

class MagnetPull {
 public:
  float pullSpeed = 200.0f;

  // Starts pulling the coin unless it cannot be pulled; true when it started.
  bool Start(MagnetCoin* coin, const Character& character, float normalizedSpeed);
  // One frame of every pull; returns the number of coins collected.
  int Step(float dt, const Character& character, PickupParticles* particles);
  // Gives every coin in flight back.
  void ReleaseAll();
  bool Pulling(const MagnetCoin* coin) const;
  size_t Count() const { return pulls_.size(); }

 private:
  struct Pull {
    MagnetCoin* coin = nullptr;
    engine::Vec3 from{0.0f};
    float elapsed = 0.0f;
    float duration = 0.0f;
  };
  std::vector<Pull> pulls_;
};

// The space a magnet reaches: ahead of the runner along its heading, over
// every lane and up to the coins of a jump.
struct MagnetReach {
  float ahead = 90.0f;
  float behind = 4.0f;
  float side = 35.0f;
  float up = 25.0f;
  // Every collider whose bounds meet the reach, triggers included.
  void Query(engine::Engine& engine, const Character& character, std::vector<engine::Collider*>& out) const;
};
