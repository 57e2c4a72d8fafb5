// Turns SDL events into the engine's input state, so the game reads one kind
// of input whatever the device: the mouse and real fingers are touches;
// arrow keys, WASD, a gamepad's d-pad, left stick and face buttons make the
// same swipes a finger would (a short touch drag over three frames); Q and E,
// a gamepad's shoulder buttons and right stick and a phone's accelerometer
// set the acceleration;
// Escape, the phone's back key and the gamepad's back and start buttons are
// the back key; focus loss and backgrounding raise the engine's signals.
#pragma once

#include "engine/Math.h"

#include <vector>

union SDL_Event;

namespace engine {
class Engine;
}

namespace front {

enum class SwipeDirection { Up, Down, Left, Right };

class InputMapper {
 public:
  explicit InputMapper(engine::Engine& engine) : engine_(engine) {}
  ~InputMapper();
  InputMapper(const InputMapper&) = delete;
  InputMapper& operator=(const InputMapper&) = delete;

  // Opens the gamepads and accelerometers present now (later ones open as
  // they are plugged in).
  void OpenDevices();
  // Returns false when the user asked to quit.
  bool Handle(const SDL_Event& e);
  // Once per frame before the engine's frame: advances synthetic swipes.
  void BeginFrame();
  void Swipe(SwipeDirection direction);
  bool focused() const { return focused_; }
  size_t pendingSwipes() const { return swipes_.size(); }

  // Stick travel (of 1) that fires a swipe, and below which it re-arms.
  static constexpr float kStickFire = 0.6f;
  static constexpr float kStickRearm = 0.3f;

 private:
  static constexpr int kMouseFinger = 0;
  static constexpr int kKeyFinger = 1000;
  void QueueSwipe(float dx, float dy);
  void UpdateTilt();
  void OpenController(int index);
  void OpenSensor(int index);

  engine::Engine& engine_;
  struct PendingSwipe {
    float dx, dy;
    int step;
  };
  std::vector<PendingSwipe> swipes_;
  bool tiltLeft_ = false, tiltRight_ = false;
  float stickTilt_ = 0.0f;
  bool stickArmedX_ = true, stickArmedY_ = true;
  bool sensorActive_ = false;
  engine::Vec3 sensor_{0.0f, 0.0f, -1.0f};
  bool focused_ = true;
  std::vector<void*> controllers_, sensors_;
};

}  // namespace front
