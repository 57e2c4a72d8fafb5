/*
 * Shifts the children of a view under a dragging finger, then lets them coast and spring back.
 * BeginDrag, Drag and EndDrag come in that order; Drag moves the content at once and adds up the
 * distance, which Update turns into a velocity on its next tick. After release Update spends that
 * velocity and closes whatever gap RestrictionOffset reports.
 */
#include "engine/ui/ScrollView.h"

#include "engine/Engine.h"

namespace engine::ui {

void ScrollView::BeginDrag() {
  dragging_ = true;
  velocity_ = Vec2(0.0f);
  dragSinceTick_ = Vec2(0.0f);
}

void ScrollView::Drag(Vec2 delta) {
  Vec2 d = Axis(delta);
  // Past either end the content follows the finger at half speed, a hint
  // that there is nothing more.
  Vec2 r = RestrictionOffset();
  if ((vertical && r.y != 0.0f && (r.y > 0) != (d.y > 0)) || (!vertical && r.x != 0.0f && (r.x > 0) != (d.x > 0)))
    d *= 0.5f;
  MoveContent(d);
  dragSinceTick_ += d;
}

void ScrollView::EndDrag() { dragging_ = false; }

void ScrollView::MoveContent(Vec2 delta) {
  for (Transform* c : transform()->children()) {
    Vec3 p = c->localPosition();
    c->SetLocalPosition({p.x + delta.x, p.y + delta.y, p.z});
  }
}

Vec2 ScrollView::RestrictionOffset() const {
  Rect content = CalculateBounds(*gameObject(), false);
  if (content.Empty() && content.Size() == Vec2(0.0f)) return Vec2(0.0f);
  Rect view = LocalRect();
  Vec2 off(0.0f);
  if (vertical) {
    // Content shorter than the view is held to its top. With y up, a view top of 100 and a content
    // top of 80 give +20.
    if (content.Size().y <= view.Size().y || content.max.y < view.max.y)
      off.y = view.max.y - content.max.y;
    else if (content.min.y > view.min.y)
      off.y = view.min.y - content.min.y;
  } else {
    if (content.Size().x <= view.Size().x || content.min.x > view.min.x)
      off.x = view.min.x - content.min.x;
    else if (content.max.x < view.max.x)
      off.x = view.max.x - content.max.x;
  }
  return off;
}

void ScrollView::ResetPosition() {
  velocity_ = Vec2(0.0f);
  Rect content = CalculateBounds(*gameObject(), false);
  Rect view = LocalRect();
  if (vertical)
    MoveContent({0.0f, view.max.y - content.max.y});
  else
    MoveContent({view.min.x - content.min.x, 0.0f});
}

void ScrollView::Update() {
  float dt = engine().time().unscaledDeltaTime();
  if (dt <= 0.0f) return;
  if (dragging_) {
    // Averaging with the last tick lets a held finger shed speed, 400, 200, 100, so a pause before
    // release ends the fling.
    velocity_ = glm::mix(velocity_, dragSinceTick_ / dt, 0.5f);
    dragSinceTick_ = Vec2(0.0f);
    return;
  }
  if (glm::length(velocity_) > 1.0f) {
    MoveContent(velocity_ * dt);
    velocity_ *= std::exp(-momentumDamping * dt);
  } else {
    velocity_ = Vec2(0.0f);
  }
  Vec2 r = RestrictionOffset();
  if (r != Vec2(0.0f)) {
    velocity_ = Vec2(0.0f);
    Vec2 step = r * std::min(1.0f, springStrength * dt);
    // The spring closes only a share of the gap per tick, so the last half unit is taken in one
    // step.
    if (glm::length(r) < 0.5f) step = r;
    MoveContent(step);
  }
}

}  // namespace engine::ui
