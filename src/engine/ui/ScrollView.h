// A clipped window onto its children that a finger drags. A touch becomes a
// drag only after it travels the Root's drag threshold, so taps still reach
// the buttons inside; released, the content coasts and springs back so it
// never leaves a gap at either end. Runs on real time (works while paused).
#pragma once

#include "engine/ui/Widget.h"

namespace engine::ui {

class ScrollView : public Panel {
 public:
  ScrollView() {
    clip = true;
    SetTicks(true, false);
  }
  bool vertical = true;  // false scrolls sideways
  float momentumDamping = 6.0f;  // per second
  float springStrength = 12.0f;  // per second

  bool isDragging() const { return dragging_; }
  void BeginDrag();
  void Drag(Vec2 deltaUnits);
  void EndDrag();
  // Puts the content's top (or left) edge at the view's.
  void ResetPosition();
  // Moves every child by delta, in the view's space.
  void MoveContent(Vec2 delta);
  // The shift that would bring the content back inside the view.
  Vec2 RestrictionOffset() const;
  Vec2 velocity() const { return velocity_; }
  void Update() override;

 private:
  Vec2 Axis(Vec2 v) const { return vertical ? Vec2(0.0f, v.y) : Vec2(v.x, 0.0f); }
  bool dragging_ = false;
  Vec2 velocity_{0.0f};
  Vec2 dragSinceTick_{0.0f};
};

}  // namespace engine::ui
