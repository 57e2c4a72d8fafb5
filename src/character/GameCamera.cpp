#include "character/GameCamera.h"

#include "character/Character.h"
#include "common/SingleInstance.h"
#include "engine/Animation.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "run/Game.h"

GameCamera* GameCamera::Instance() { return common::SingleInstance<GameCamera>("Main Camera"); }

void GameCamera::Awake() {
  camera_ = GetComponent<engine::Camera>();
  if (!camera_) {
    camera_ = gameObject()->AddComponent<engine::Camera>();
    gameObject()->SetTag("MainCamera");
  }
  engine::Transform* parent = transform()->parent();
  if (!parent) {
    engine::GameObject* rig = engine().scene().CreateObject("CameraRig");
    transform()->SetParent(rig->transform(), false);
    parent = rig->transform();
  }
  animation_ = parent->gameObject()->GetComponent<engine::Animation>();
  if (!animation_) {
    animation_ = parent->gameObject()->AddComponent<engine::Animation>();
    animation_->AddClip("startPan", 2.0f);
    animation_->AddClip("menuIdle", 4.0f, true);
  }
}

void GameCamera::StartReset() {
  transform()->SetLocalPositionAndRotation(engine::kZero, engine::kIdentity);
  IsCameraShaking = false;
  CameraShakeMagnitude = CameraShakeDuration = 0.0f;
  OnLateUpdate(true);
}

void GameCamera::OnLateUpdate(bool /*reset*/) {
  Game* game = Game::Instance();
  if (game && game->isDead) return;  // the camera holds still over a dead runner
  Character* character = Character::Instance();
  engine::Vec3 runner = character->transform()->position();
  // The framing stays on the middle lane, as the real camera's focus mostly does.
  runner.x = 0.0f;
  transform()->SetPosition(runner + followOffset);
  // The menu's narrow view frames the runner; a run looks down the track.
  bool menu = state == CemaraState::TopMenu;
  transform()->LookAt(runner + (menu ? engine::Vec3{0.0f, 4.0f, 0.0f} : lookAhead));
}

void GameCamera::Shake(float magnitude, float duration, float /*freqMult*/, float /*delay*/) {
  if (!(magnitude > 0.0f && duration > 0.0f)) return;
  IsCameraShaking = true;
  CameraShakeMagnitude = magnitude;
  CameraShakeDuration = duration;
}
