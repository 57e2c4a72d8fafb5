/*
 * Turns touch, mouse and key reports into the state the game reads during a frame. Held buttons
 * and keys last until their release is reported, while edges and touch deltas gather until
 * EndFrame resets them. EndFrame therefore has to run once per frame, after the last reader.
 */
#include "engine/Input.h"

#include <algorithm>

namespace engine {

// Lifted touches stay listed until EndFrame but are not found here, so a finger that lifts and
// lands again within one frame gets a second entry with the same id.
Touch* Input::FindTouch(int fingerId) {
  for (Touch& t : touches_)
    if (t.fingerId == fingerId && t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) return &t;
  return nullptr;
}

void Input::TouchDown(int fingerId, Vec2 position) {
  if (Touch* t = FindTouch(fingerId)) {
    t->deltaPosition = position - t->position;
    t->position = position;
    return;
  }
  touches_.push_back({fingerId, position, Vec2(0.0f), TouchPhase::Began});
}

void Input::TouchMove(int fingerId, Vec2 position) {
  Touch* t = FindTouch(fingerId);
  if (!t) return;
  // Adds up over the frame: moves from 10 to 14 and then to 19 give 9, not 5.
  t->deltaPosition += position - t->position;
  t->position = position;
  // A touch that began this frame keeps Began: its first frame must be seen.
  if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
}

void Input::TouchUp(int fingerId, Vec2 position, bool cancelled) {
  Touch* t = FindTouch(fingerId);
  if (!t) return;
  t->deltaPosition += position - t->position;
  t->position = position;
  t->phase = cancelled ? TouchPhase::Canceled : TouchPhase::Ended;
}

bool Input::GetMouseButton(int b) const { return b >= 0 && b < 3 && mouse_[static_cast<size_t>(b)]; }
bool Input::GetMouseButtonDown(int b) const { return b >= 0 && b < 3 && mouseDown_[static_cast<size_t>(b)]; }
bool Input::GetMouseButtonUp(int b) const { return b >= 0 && b < 3 && mouseUp_[static_cast<size_t>(b)]; }

void Input::SetMouseButton(int b, bool down) {
  if (b < 0 || b >= 3) return;
  auto i = static_cast<size_t>(b);
  // A repeated report makes no new edge. A press and release within one frame sets both edges,
  // though the button ends up not held.
  if (mouse_[i] == down) return;
  mouse_[i] = down;
  (down ? mouseDown_ : mouseUp_)[i] = true;
}

void Input::SetKey(Key k, bool down) {
  size_t i = Index(k);
  if (keys_[i] == down) return;
  keys_[i] = down;
  (down ? keysDown_ : keysUp_)[i] = true;
}

void Input::EndFrame() {
  std::erase_if(touches_, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
  for (Touch& t : touches_) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = Vec2(0.0f);
  }
  mouseDown_.fill(false);
  mouseUp_.fill(false);
  keysDown_.fill(false);
  keysUp_.fill(false);
}

void Input::Clear() {
  touches_.clear();
  mouse_.fill(false);
  keys_.fill(false);
  // Clears the edges too, so buttons and keys dropped here report no release. Mouse position and
  // acceleration keep their values.
  EndFrame();
}

}  // namespace engine
