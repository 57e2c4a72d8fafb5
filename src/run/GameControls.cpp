// Game: touches into swipes for the active character state, and the tilt
// steering of the car.
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "run/Game.h"
#include "ui/IngameScreen.h"

engine::Vec3 Game::TouchToWorld(engine::Vec2 screen) const {
  engine::Camera* cam = engine::Camera::main(engine());
  if (!cam) return {screen.x, screen.y, 2.0f};
  return cam->ScreenToWorldPoint({screen.x, screen.y, 2.0f});
}

void Game::HandleControls() {
  const engine::Input& in = engine().input();
  if (!_paused && !_unHandlable && in.touchCount() > 0) {
    const engine::Touch& touch = in.GetTouch(0);
    switch (touch.phase) {
      case engine::TouchPhase::Began: {
        Swipe s;
        s.startScreen = s.endScreen = touch.position;
        s.start = s.end = TouchToWorld(touch.position);
        s.startTime = Now();
        currentSwipe = s;
        break;
      }
      case engine::TouchPhase::Moved:
      case engine::TouchPhase::Ended:
      case engine::TouchPhase::Canceled:
        if (currentSwipe) {
          currentSwipe->endTime = Now();
          currentSwipe->endScreen = touch.position;
          // Both ends through the camera as it is now: it has moved on with the runner.
          currentSwipe->start = TouchToWorld(currentSwipe->startScreen);
          currentSwipe->end = TouchToWorld(touch.position);
          SwipeDir dir = AnalyzeSwipe(*currentSwipe);
          if (dir != SwipeDir::None) {
            // A swipe fires as soon as the finger has gone far enough; the next needs a new touch.
            currentSwipe.reset();
            if (characterState) characterState->HandleSwipe(dir);
          }
        }
        break;
      case engine::TouchPhase::Stationary: break;
    }
  }
  if (isInMine && characterState) {
    float a = in.acceleration().x;
    if (a > -1.0f && a < -0.1f)
      characterState->HandleSwipe(SwipeDir::LeftLean);
    else if (a > 0.1f && a < 1.0f)
      characterState->HandleSwipe(SwipeDir::RightLean);
    else if (a >= -0.1f && a <= 0.1f)
      characterState->HandleSwipe(SwipeDir::NotLean);
  }
}

// Measured on the screen, against the camera's right and up: after a corner
// the camera has turned, and the world's axes no longer say which way the
// finger went. Ties keep the earlier direction of up, down, left, right; the
// projection through the camera leaves a rounding error of a few parts in a
// million, so "greater" means greater by more than that.
SwipeDir Game::AnalyzeSwipe(const Swipe& s) {
  IngameScreen* hud = IngameScreen::instance;
  engine::Vec3 d = s.end - s.start;
  if (engine::Length(d) < swipe.distanceMin) {
    if (hud) hud->isClick = true;
    return SwipeDir::None;
  }
  if (hud) hud->isClick = false;

  engine::Camera* cam = engine::Camera::main(engine());
  engine::Vec3 up = cam ? cam->transform()->up() : engine::kUp;
  engine::Vec3 right = cam ? cam->transform()->right() : engine::kRight;
  const std::pair<SwipeDir, float> candidates[] = {
      {SwipeDir::Up, glm::dot(d, up)},
      {SwipeDir::Down, -glm::dot(d, up)},
      {SwipeDir::Left, -glm::dot(d, right)},
      {SwipeDir::Right, glm::dot(d, right)},
  };
  const float tie = 1e-5f * engine::Length(d);
  float best = 0.0f;
  SwipeDir result = SwipeDir::None;
  for (const auto& [dir, along] : candidates) {
    if (along > best + tie) {
      best = along;
      result = dir;
    }
  }
  return result;
}
