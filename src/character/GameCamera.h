// STAND-IN until the run camera lands: holds a fixed framing behind and above
// the runner, and keeps the state, clips and shake request the run uses. The
// smoothed focus, pitch and yaw, the per-piece offsets and the real shake
// come with the real camera.
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {
class Animation;
class Camera;
}  // namespace engine

class GameCamera : public engine::Component {
 public:
  enum class CemaraState { TopMenu = 0, InGame = 1 };

  GameCamera() { SetTicks(false, false); }  // driven by the character state
  static GameCamera* Instance();

  CemaraState state = CemaraState::TopMenu;
  engine::Vec3 followOffset{0.0f, 22.0f, -42.0f};  // from the runner
  engine::Vec3 lookAhead{0.0f, 6.0f, 30.0f};        // the point looked at, from the runner

  // The last shake asked for.
  bool IsCameraShaking = false;
  float CameraShakeMagnitude = 0.0f;
  float CameraShakeDuration = 0.0f;

  void Awake() override;
  engine::Camera* Camera() const { return camera_; }
  // The rig above the camera plays "startPan" and "menuIdle".
  engine::Animation* Animation() const { return animation_; }

  void StartReset();
  void BetweenReset() {}
  void OnLateUpdate(bool reset);
  void Shake(float magnitude, float duration, float freqMult, float delay);

 private:
  engine::Camera* camera_ = nullptr;
  engine::Animation* animation_ = nullptr;
};
