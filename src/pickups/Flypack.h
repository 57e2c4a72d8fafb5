// The jetpack: a character state that lifts the runner to a fixed height,
// flies it over everything at twice the run's speed for the power-up's
// duration, over a stretch of jetpack track with a trail of air coins, and
// drops it back to running before the stretch ends. Hits are ignored while
// it flies.
#pragma once

#include "engine/Event.h"
#include "pickups/PropType.h"
#include "run/ActiveProp.h"
#include "run/CharacterState.h"

#include <memory>

namespace engine {
class ParticleSystem;
}
class InAirCoinsManager;

class Flypack : public CharacterState {
 public:
  static Flypack* Instance();

  // Scene data.
  float speedup = 2.0f;
  float flyHeight = 95.0f;
  float flyAheadDuration = 1.5f;  // seconds of the climb
  float hitCeilingZPosition = 10.0f;
  float coinOffset = 200.0f;  // from the end of the climb to the first air coin
  float stopBeforeLandingChunkDistance = 50.0f;
  float characterChangeTrackLength = 60.0f;
  float trasitionTime = 1.0f;

  bool headStart = false;
  PropType powerType = PropType::flypack;
  bool isActive = false;
  std::shared_ptr<ActiveProp> Powerup;

  // The current flight's figures.
  float flypackSpeed = 0.0f;
  float flyingDuration = 0.0f;
  float flyAheadDistance = 0.0f;
  float flypackDistance = 0.0f;
  float requestedDistance = 0.0f;  // what the flight asked the track to lay
  float extendedFlyDuration = 0.0f;
  float startTime = 0.0f;
  bool deactivateTurboHeadstart = false;
  bool hidTurboHeadstartButtons = false;
  int ceilingBreaks = 0;  // tunnel ceilings broken through, since the scene started

  engine::ParticleSystem* ceilingBrickExpolsion = nullptr;
  InAirCoinsManager* coinsManager = nullptr;

  engine::Event<bool> OnStart;  // true for a head start
  engine::Event<> OnStop;
  engine::Event<> OnHidTurboHeadstartButtons;
  engine::Event<> OnDeactivateTurboHeadstart;

  void Awake() override;
  engine::Routine Begin() override;
  void HandleSwipe(SwipeDir swipeDir) override;
  bool PauseActiveModifiers() const override { return true; }

 private:
  void Land();
  float Now() const;
};
