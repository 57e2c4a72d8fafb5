// Turns SDL events into the engine's input state: the mouse acts as a touch,
// real touches are touches, arrow keys and WASD become swipes (a short touch
// drag over a few frames), Q and E tilt like the accelerometer, Escape is the
// back key, and focus loss and app backgrounding raise the engine's signals.
#pragma once

#include <vector>

union SDL_Event;

namespace engine {
class Engine;
}

namespace front {

class InputMapper {
 public:
  explicit InputMapper(engine::Engine& engine) : engine_(engine) {}
  // Returns false when the user asked to quit.
  bool Handle(const SDL_Event& e);
  // Once per frame before the engine's frame: advances synthetic swipes.
  void BeginFrame();

 private:
  static constexpr int kMouseFinger = 0;
  static constexpr int kKeyFinger = 1000;
  void QueueSwipe(float dx, float dy);
  void UpdateTilt();

  engine::Engine& engine_;
  struct PendingSwipe {
    float dx, dy;
    int step;
  };
  std::vector<PendingSwipe> swipes_;
  bool tiltLeft_ = false, tiltRight_ = false;
};

}  // namespace front
