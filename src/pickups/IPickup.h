// Everything the runner can collect: coins, gems, boxes, letters and the
// power-up pickups. A pickup is a track object: the piece that holds it (or
// the pool that lends it) switches it on and off, and the runner's contact,
// or a magnet, collects it through NotifyPickup.
#pragma once

#include "engine/Component.h"

namespace engine {
class Collider;
class Renderer;
}  // namespace engine

class PickupParticles;

// The project's "Pickup" layer (Settings/Layers).
inline constexpr int kPickupLayer = 17;

class IPickup : public engine::Component {
 public:
  IPickup() { SetTicks(false, false); }

  engine::Collider* pickupCollider = nullptr;  // the trigger the runner touches
  engine::Renderer* meshRenderer = nullptr;    // the model
  engine::Renderer* glow = nullptr;            // a glow shown with the model
  bool canPickup = false;

  // Finds the trigger and the models, and listens to the object's TrackObject.
  void Awake() override;

  virtual void Activate();
  virtual void Deactivate();
  virtual void OnActivate();
  virtual void OnDeactivate();
  // The runner touched it. The base hides it and makes it uncollectable;
  // every kind acts only while canPickup, so a second touch in the same
  // frame (collider and magnet) counts nothing.
  virtual void NotifyPickup(PickupParticles* pickupParticles);

  void SetVisible(bool visible);

 protected:
  void EnableCollider(bool on);
  // The hook a kind adds to the creation (after the base found its parts).
  virtual void Created() {}
};
