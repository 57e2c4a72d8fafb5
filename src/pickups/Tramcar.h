// The rideable car. Its trigger on the track parks it there; touching the
// trigger starts the ride: the runner is put in the middle lane and can no
// longer jump, tilting steers (one lane per tilt: Q/E, the shoulder buttons
// or the right stick on a desktop), and the ride ends at the track's end
// marker, after `rideSeconds`, at another car trigger (request 1) or a
// jetpack pickup (request 2); the runner then jumps out.
//
// OnEnterTramcar answers: each handler gives the length of its boarding
// animation in seconds, or -1 for none. The ride waits for the longest
// answer (the boarding is over when every animation is); with no handler,
// or only -1 answers, it does not wait.
#pragma once

#include "engine/Event.h"
#include "engine/Math.h"
#include "pickups/CharacterAttachment.h"

#include <functional>
#include <vector>

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

class Tramcar : public CharacterAttachment {
 public:
  using EnterHandler = std::function<float(engine::Transform* car)>;

  static Tramcar* Instance();

  float rideSeconds = 12.0f;  // the longest ride without an end marker
  float laneChangeLength = 30.0f;  // units along the track per steered lane change
  bool isActive = false;           // a ride is in progress
  engine::Transform* currentTramcar = nullptr;  // the one parked car
  int rides = 0;                   // rides begun since the app started

  // Subscribe and drop the returned subscription to leave.
  [[nodiscard]] engine::Subscription AddOnEnterTramcar(EnterHandler handler);
  // The combined answer of every handler (see above).
  float RaiseOnEnterTramcar(engine::Transform* car);
  engine::Event<> OnExitTramcar;

  bool IsActive() const { return isActive; }
  bool parkedCarShown() const;
  void Awake() override;
  engine::Routine CreateRoutine() override;
  // Parks the car at a trigger: its position, its rotation turned a further
  // 90 degrees about its own vertical axis; shown.
  void SetTramcarActive(engine::Transform* at);
  void SetTramcarDeActive();

 protected:
  const char* FigureName() const override { return "tramcar"; }
  void OnEnd(EndReason reason) override;

 private:
  void Steer(int lean);
  engine::Event<engine::Transform*, float*> onEnter_;
  engine::SubscriptionSet rideListeners_;
  int lean_ = 0;  // -1 left, 0 upright, 1 right
};
