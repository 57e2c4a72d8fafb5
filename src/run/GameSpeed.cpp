// Game: the speed curve and the speed-helmet blends.
#include "character/GameCamera.h"
#include "common/MyTween.h"
#include "engine/Engine.h"
#include "run/Game.h"
#include "run/Running.h"

// With min 30, max 60 and a ramp of 60 s, t = 20 gives 30 + 30 * 20 / 60 = 40. A ramp length of 0
// skips the division for t from 0 up and gives the maximum.
float Game::Speed(float t, const SpeedInfo& info) const {
  if (t < speed.rampUpDuration) return info.min + (info.max - info.min) * t / speed.rampUpDuration;
  return info.max;
}

float Game::RunNormalizedGameSpeed() const {
  float n = currentSpeed / speed.min;
  // Grows faster than the plain ratio: with min 30 and max 60 it is 1 at 30 and 2 * 1.2 = 2.4 at
  // 60. The base minimum must not be 0 or equal to the maximum.
  return n * (1.0f + 0.2f * (currentSpeed - speed.min) / (speed.max - speed.min));
}

void Game::ActivateHighSpeed(const std::string& type) {
  // A type that matches neither name leaves the last selection in place.
  if (type == "highSpeedhelm") {
    selectedHelmSpeedInfo = highSpeedInfo;
    selectedHelmSpeedFOV = highSpeedFOV;
  } else if (type == "speedhelm") {
    selectedHelmSpeedInfo = hotrodSpeedInfo;
    selectedHelmSpeedFOV = speedFOV;
  }
  float startFov = FieldOfView();
  float endFov = Framed(running->cameraFOV + selectedHelmSpeedFOV);
  // One blend at a time: a new one takes over from where the last stopped.
  StopCoroutine(speedBlend_);
  speedBlend_ = StartCoroutine(common::myTween::To(trasitionTime, [this, startFov, endFov](float t) {
    // The curve is blended from the base speed, the field of view from its value at the call.
    currentSpeedInfo.min = engine::Lerp(speed.min, selectedHelmSpeedInfo.min, t);
    currentSpeedInfo.max = engine::Lerp(speed.max, selectedHelmSpeedInfo.max, t);
    OnSpeedChanged.Raise(Speed(Now() - internalStartTime, currentSpeedInfo));
    SetFieldOfView(engine::Lerp(startFov, endFov, t));
  }));
}

void Game::DeactivateHighSpeed() {
  float startFov = FieldOfView();
  float endFov = Framed(running->cameraFOV);
  StopCoroutine(speedBlend_);
  speedBlend_ = StartCoroutine(common::myTween::To(trasitionTime, [this, startFov, endFov](float t) {
    // Asked on each step, since the state can change while the blend runs.
    bool runningOrFlying = characterState != nullptr &&
                           (characterState == static_cast<CharacterState*>(running) || IsInFlypackMode());
    if (!runningOrFlying) {
      // Another state owns the camera and the speed: settle at once.
      currentSpeedInfo.min = speed.min;
      currentSpeedInfo.max = speed.max;
      // Listeners get the speed at the start of the curve, not at the run's present time.
      OnSpeedChanged.Raise(Speed(0.0f, currentSpeedInfo));
      SetFieldOfView(endFov);
      return;
    }
    currentSpeedInfo.min = engine::Lerp(selectedHelmSpeedInfo.min, speed.min, t);
    currentSpeedInfo.max = engine::Lerp(selectedHelmSpeedInfo.max, speed.max, t);
    OnSpeedChanged.Raise(Speed(Now() - internalStartTime, currentSpeedInfo));
    SetFieldOfView(engine::Lerp(startFov, endFov, t));
  }));
}
