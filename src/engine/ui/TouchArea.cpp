/*
 * Turns press and release calls into events and builds buttons, toggles and sliders on them. Press
 * and Release share pressed_, so the two strictly alternate, and each runs a protected hook before
 * raising its public event. A click is a release over an area that is still usable; Button and
 * Toggle change their state through the hooks. Slider takes drag points instead and turns them
 * into a value through SetValue.
 */
#include "engine/ui/TouchArea.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/Root.h"
#include "engine/ui/Sprite.h"

namespace engine::ui {

namespace {
struct AnyClick {
  Event<> event;
};
}  // namespace

Event<>& TouchArea::onAnyClick() { return Engine::Current().Service<AnyClick>().event; }

void TouchArea::Press() {
  // A repeated press must stop here: Button would otherwise save its shrunken scale and tinted
  // colour as the rest state and never return to full size.
  if (pressed_) return;
  pressed_ = true;
  OnPressed();
  onPress.Raise();
}

void TouchArea::Release(bool over) {
  if (!pressed_) return;
  pressed_ = false;
  // Decided before any hook or listener runs, so an onRelease listener that disables the area does
  // not cancel the click.
  bool clicked = over && interactable && isActiveAndEnabled();
  OnReleased(clicked);
  onRelease.Raise();
  if (clicked) {
    onAnyClick().Raise();
    OnClicked();
    onClick.Raise();
  }
}

void TouchArea::Cancel() { Release(false); }

void Button::OnPressed() {
  restScale_ = transform()->localScale();
  restColor_ = color;
  transform()->SetLocalScale(restScale_ * Vec3(pressedScale, pressedScale, 1.0f));
  color = {color.r * pressedTint.r, color.g * pressedTint.g, color.b * pressedTint.b, color.a};
}

void Button::OnReleased(bool) {
  transform()->SetLocalScale(restScale_);
  color = restColor_;
}

void Toggle::Start() { ShowCheckmark(); }

void Toggle::SetValue(bool on) {
  if (on && group > 0) {
    if (Root* r = root())
      for (Toggle* t : r->gameObject()->GetComponentsInChildren<Toggle>(true))
        if (t != this && t->group == group && t->value_) {
          // Written directly rather than through SetValue; the others report false before this
          // toggle reports true.
          t->value_ = false;
          t->ShowCheckmark();
          t->onChange.Raise(false);
        }
  }
  if (value_ == on) return;
  value_ = on;
  ShowCheckmark();
  onChange.Raise(on);
}

void Toggle::OnClicked() {
  // A radio button cannot be switched off by tapping it again.
  if (group > 0)
    SetValue(true);
  else
    SetValue(!value_);
}

void Toggle::ShowCheckmark() {
  if (Transform* c = transform()->FindDeep("Checkmark")) c->gameObject()->SetActive(value_);
}

void Slider::Start() { ShowValue(); }

void Slider::SetValue(float v) {
  v = Clamp01(v);
  if (numberOfSteps > 1) {
    // With 5 steps the values lie 0.25 apart: 0.6 * 4 = 2.4 rounds to 2, which gives 0.5.
    float steps = static_cast<float>(numberOfSteps - 1);
    v = std::round(v * steps) / steps;
  }
  if (v == value_) {
    ShowValue();
    return;
  }
  value_ = v;
  ShowValue();
  onChange.Raise(v);
}

void Slider::DragTo(Vec2 rootPoint) {
  // The inverse takes the point into the slider's own space, so dragging follows its rotation and
  // scale.
  Mat4 inv = glm::inverse(ToRoot());
  Vec2 local(inv * Vec4(rootPoint, 0.0f, 1.0f));
  Rect r = LocalRect();
  float t = vertical ? InverseLerp(r.min.y, r.max.y, local.y) : InverseLerp(r.min.x, r.max.x, local.x);
  SetValue(t);
}

void Slider::ShowValue() {
  if (Transform* fg = transform()->FindDeep("Foreground"))
    if (Sprite* s = fg->gameObject()->GetComponent<Sprite>()) {
      if (s->fill == FillType::None) s->fill = vertical ? FillType::Vertical : FillType::Horizontal;
      s->fillAmount = value_;
    }
  if (Transform* thumb = transform()->FindDeep("Thumb")) {
    Rect r = LocalRect();
    Vec3 p = thumb->localPosition();
    if (vertical)
      p.y = LerpUnclamped(r.min.y, r.max.y, value_);
    else
      p.x = LerpUnclamped(r.min.x, r.max.x, value_);
    thumb->SetLocalPosition(p);
  }
}

}  // namespace engine::ui
