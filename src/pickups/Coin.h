// A coin: on the track (lent by the "Coin" pool to a piece's spot), in the
// air behind the jetpack, or in a sliding row. Collecting it credits the run
// by its worth (twice that with the coin doubler) and rings the blip.
#pragma once

#include "engine/Math.h"
#include "pickups/IPickup.h"
#include "pickups/MagnetPull.h"

namespace engine {
class Engine;
struct Material;
}  // namespace engine

class Character;
class GameStats;

// A magnet (the power-up or a helmet's pull) draws it in through MagnetCoin.
class Coin : public IPickup, public MagnetCoin {
 public:
  int worth = 1;
  engine::Transform* pivot = nullptr;  // the first child, put back on every activation
  bool hasChanged = false;             // the alternative materials are on
  engine::Material* normalMaterial = nullptr;
  engine::Material* alternativeMaterial = nullptr;

  void OnActivate() override;
  void OnDeactivate() override;
  void NotifyPickup(PickupParticles* pickupParticles) override;
  void ChangeMats();

  bool CanBePulled() const override { return canPickup && !pulled_; }
  engine::Transform* PullPivot() override;
  void BeginPull() override;
  void ReleasePull() override;
  void CompletePull(PickupParticles* particles) override;

 protected:
  void Created() override;

 private:
  void SetMaterial(engine::Material* m);
  engine::Vec3 pivotLocal_{0.0f};
  engine::Vec3 glowLocal_{0.0f};
  bool pulled_ = false;
};

// The pool every coin comes from: made once at start-up with enough coins for
// the laid track, the air coins and the sliding rows, so no coin is made
// during a run. Does nothing when the pool exists.
void EnsureCoinPool(engine::Engine& engine);
inline constexpr int kCoinPoolSize = 900;
