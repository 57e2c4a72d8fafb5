// Input state for one frame, filled by the front end, a test or the bot,
// read by the game. Edges (pressed this frame) last one frame.
#pragma once

#include "engine/Math.h"

#include <array>
#include <vector>

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vec2 position{0.0f};       // pixels, origin bottom-left
  Vec2 deltaPosition{0.0f};  // since last frame
  TouchPhase phase = TouchPhase::Began;
};

enum class Key {
  Left, Right, Up, Down, W, A, S, D, Q, E, Space, Return, Escape, P, M, Tab, F1, F2, F3, F4, F5, F6, F7,
  Count
};

class Input {
 public:
  // Touches.
  int touchCount() const { return static_cast<int>(touches_.size()); }
  const Touch& GetTouch(int index) const { return touches_.at(static_cast<size_t>(index)); }
  const std::vector<Touch>& touches() const { return touches_; }
  void TouchDown(int fingerId, Vec2 position);
  void TouchMove(int fingerId, Vec2 position);
  void TouchUp(int fingerId, Vec2 position, bool cancelled = false);

  // Mouse (buttons 0 left, 1 right, 2 middle).
  bool GetMouseButton(int button) const;
  bool GetMouseButtonDown(int button) const;
  bool GetMouseButtonUp(int button) const;
  Vec2 mousePosition() const { return mousePosition_; }
  void SetMouseButton(int button, bool down);
  void SetMousePosition(Vec2 p) { mousePosition_ = p; }

  // Keys.
  bool GetKey(Key k) const { return keys_[Index(k)]; }
  bool GetKeyDown(Key k) const { return keysDown_[Index(k)]; }
  bool GetKeyUp(Key k) const { return keysUp_[Index(k)]; }
  void SetKey(Key k, bool down);
  // The phone's back key (Escape on a desktop), pressed this frame.
  bool backKeyDown() const { return GetKeyDown(Key::Escape); }

  // Accelerometer in g, x to the right of the device.
  Vec3 acceleration() const { return acceleration_; }
  void SetAcceleration(const Vec3& a) { acceleration_ = a; }

  // After a frame: began and moved touches become stationary, ended ones go,
  // edges clear.
  void EndFrame();
  void Clear();

 private:
  static size_t Index(Key k) { return static_cast<size_t>(k); }
  Touch* FindTouch(int fingerId);

  std::vector<Touch> touches_;
  std::array<bool, 3> mouse_{}, mouseDown_{}, mouseUp_{};
  Vec2 mousePosition_{0.0f};
  std::array<bool, static_cast<size_t>(Key::Count)> keys_{}, keysDown_{}, keysUp_{};
  Vec3 acceleration_{0.0f, 0.0f, -1.0f};
};

}  // namespace engine
