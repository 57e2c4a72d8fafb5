/*
 * Moves one property of a node along a curve, frame by frame. PlayForward and PlayReverse set the
 * factor, direction and delay and show the starting value at once; Update then advances the factor
 * by elapsed time over duration, and the style decides what happens at the ends. The factor stays
 * linear in time: EvaluateCurve bends it only on the way into Apply, which blends from and to and
 * writes the property. Begin reuses or adds a tween and starts it from the value currently shown.
 */
#include "engine/ui/Tween.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Widget.h"

#include <cctype>

namespace engine::ui {
namespace {

std::string Lower(const std::string& s) {
  std::string n;
  // tolower is undefined for negative values, which a plain char can hold, hence the cast to
  // unsigned char.
  for (char c : s) n += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return n;
}

template <typename E, size_t N>
bool FromName(const std::string& name, const std::pair<const char*, E> (&table)[N], E& out) {
  // Only the given name is lowered, so the table keys must be lower case themselves. On a miss,
  // out keeps its old value.
  std::string n = Lower(name);
  for (const auto& [k, v] : table)
    if (n == k) {
      out = v;
      return true;
    }
  return false;
}

}  // namespace

bool TweenPropertyFromName(const std::string& name, TweenProperty& out) {
  static const std::pair<const char*, TweenProperty> t[] = {
      {"position", TweenProperty::Position}, {"scale", TweenProperty::Scale}, {"rotation", TweenProperty::Rotation},
      {"alpha", TweenProperty::Alpha},       {"color", TweenProperty::Color}, {"fill", TweenProperty::Fill}};
  return FromName(name, t, out);
}

bool TweenStyleFromName(const std::string& name, TweenStyle& out) {
  static const std::pair<const char*, TweenStyle> t[] = {
      {"once", TweenStyle::Once}, {"loop", TweenStyle::Loop}, {"pingpong", TweenStyle::PingPong}};
  return FromName(name, t, out);
}

bool TweenCurveFromName(const std::string& name, TweenCurve& out) {
  static const std::pair<const char*, TweenCurve> t[] = {
      {"linear", TweenCurve::Linear},       {"easein", TweenCurve::EaseIn},       {"easeout", TweenCurve::EaseOut},
      {"easeinout", TweenCurve::EaseInOut}, {"overshoot", TweenCurve::Overshoot}, {"bounce", TweenCurve::Bounce}};
  return FromName(name, t, out);
}

float EvaluateCurve(TweenCurve curve, float t) {
  t = Clamp01(t);
  switch (curve) {
    case TweenCurve::Linear: return t;
    case TweenCurve::EaseIn: return t * t;
    case TweenCurve::EaseOut: return 1.0f - (1.0f - t) * (1.0f - t);
    case TweenCurve::EaseInOut: return t * t * (3.0f - 2.0f * t);
    case TweenCurve::Overshoot: {
      // Runs a little past the end and settles: a pop for badges and popups.
      const float s = 1.70158f;
      // u runs from -1 to 0, so the curve starts at 0 and ends at 1. Halfway, u = -0.5 gives 0.25
      // * 0.35079 + 1, about 1.088, already past the end.
      float u = t - 1.0f;
      return u * u * ((s + 1.0f) * u + s) + 1.0f;
    }
    case TweenCurve::Bounce: {
      // Four parabolas of equal steepness that meet at 1. Each later one is shifted to its own low
      // point: the second dips to 0.75 at t = 1.5 / 2.75 and is back at 1 at t = 2 / 2.75, and the
      // following dips are shallower.
      float u = t;
      if (u < 1.0f / 2.75f) return 7.5625f * u * u;
      if (u < 2.0f / 2.75f) {
        u -= 1.5f / 2.75f;
        return 7.5625f * u * u + 0.75f;
      }
      if (u < 2.5f / 2.75f) {
        u -= 2.25f / 2.75f;
        return 7.5625f * u * u + 0.9375f;
      }
      u -= 2.625f / 2.75f;
      return 7.5625f * u * u + 0.984375f;
    }
  }
  return t;
}

// Reads the property in the same layout that Apply writes, so the result can serve as from.
// Without the needed widget or sprite it falls back to ones.
Vec4 Tween::Current() const {
  const Transform* t = transform();
  switch (property) {
    case TweenProperty::Position: return Vec4(t->localPosition(), 0.0f);
    case TweenProperty::Scale: return Vec4(t->localScale(), 0.0f);
    case TweenProperty::Rotation: return Vec4(EulerAngles(t->localRotation()).z, 0, 0, 0);
    case TweenProperty::Alpha:
      if (const Widget* w = GetComponent<Widget>()) return Vec4(w->alpha, 0, 0, 0);
      return Vec4(1, 0, 0, 0);
    case TweenProperty::Color:
      if (const Widget* w = GetComponent<Widget>()) return Vec4(w->color.r, w->color.g, w->color.b, w->color.a);
      return Vec4(1.0f);
    case TweenProperty::Fill:
      if (const Sprite* s = GetComponent<Sprite>()) return Vec4(s->fillAmount, 0, 0, 0);
      return Vec4(1, 0, 0, 0);
  }
  return Vec4(0.0f);
}

void Tween::Apply(float e) {
  // Not clamped, so an eased value above 1 goes past the target: from 0 to 100 at 1.088 gives
  // 108.8.
  Vec4 v = from + (to - from) * e;
  Transform* t = transform();
  switch (property) {
    case TweenProperty::Position: t->SetLocalPosition(Vec3(v)); return;
    case TweenProperty::Scale: t->SetLocalScale(Vec3(v)); return;
    case TweenProperty::Rotation: t->SetLocalRotation(Euler(0.0f, 0.0f, v.x)); return;
    case TweenProperty::Alpha:
      if (Widget* w = GetComponent<Widget>()) w->alpha = v.x;
      return;
    case TweenProperty::Color:
      if (Widget* w = GetComponent<Widget>()) w->color = {v.x, v.y, v.z, v.w};
      return;
    case TweenProperty::Fill:
      // Clamped because an overshooting curve would push the fill beyond the full sprite.
      if (Sprite* s = GetComponent<Sprite>()) s->fillAmount = Clamp01(v.x);
      return;
  }
}

void Tween::Sample(float t) {
  factor_ = Clamp01(t);
  Apply(EvaluateCurve(curve, factor_));
}

void Tween::PlayForward() {
  reverse_ = false;
  direction_ = 1.0f;
  factor_ = 0.0f;
  delayLeft_ = delay;
  playing_ = true;
  SetEnabled(true);
  // Shows the start value now, so the node already holds it while the delay runs.
  Sample(0.0f);
}

void Tween::PlayReverse() {
  reverse_ = true;
  direction_ = -1.0f;
  factor_ = 1.0f;
  delayLeft_ = delay;
  playing_ = true;
  SetEnabled(true);
  Sample(1.0f);
}

void Tween::ResetToBeginning() {
  playing_ = false;
  Sample(0.0f);
}

void Tween::Update() {
  if (!playing_) return;
  float dt = realTime ? engine().time().unscaledDeltaTime() : engine().time().deltaTime();
  if (delayLeft_ > 0.0f) {
    delayLeft_ -= dt;
    if (delayLeft_ > 0.0f) return;
    // The part of the frame left after the delay goes into the animation: 0.05 s left and a 0.08 s
    // frame leave 0.03 s.
    dt = -delayLeft_;
    delayLeft_ = 0.0f;
  }
  // A duration of zero covers the whole way in one update and avoids the division.
  float step = duration > 0.0f ? dt / duration : 1.0f;
  factor_ += step * direction_;
  bool finished = false;
  switch (style) {
    case TweenStyle::Once:
      if ((direction_ > 0.0f && factor_ >= 1.0f) || (direction_ < 0.0f && factor_ <= 0.0f)) {
        factor_ = Clamp01(factor_);
        finished = true;
      }
      break;
    case TweenStyle::Loop:
      // Keeps the fraction past the end, so no time is lost at the wrap: 1.25 becomes 0.25, and in
      // reverse -0.25 becomes 0.75.
      if (factor_ > 1.0f) factor_ -= std::floor(factor_);
      if (factor_ < 0.0f) factor_ += 1.0f + std::floor(-factor_);
      break;
    case TweenStyle::PingPong:
      if (factor_ > 1.0f) {
        // Mirrors the excess back and turns around: 1.2 becomes 0.8, heading down.
        factor_ = 2.0f - factor_;
        direction_ = -1.0f;
      } else if (factor_ < 0.0f) {
        factor_ = -factor_;
        direction_ = 1.0f;
      }
      break;
  }
  Apply(EvaluateCurve(curve, factor_));
  if (finished) {
    // Cleared before the event, so a listener that starts this tween again is not stopped
    // afterwards.
    playing_ = false;
    onFinished.Raise();
  }
}

Tween* Tween::Begin(GameObject& go, TweenProperty property, float duration, Vec4 to, bool realTime) {
  Tween* tw = nullptr;
  std::vector<Tween*> all;
  go.GetComponents(all);
  for (Tween* t : all)
    if (t->property == property) tw = t;
  if (!tw) {
    tw = go.AddComponent<Tween>();
    tw->property = property;
  }
  // Current reads through property, which must therefore be set by now. Starting from the shown
  // value lets a new target take over mid-animation without a jump. The curve is left alone, so a
  // reused tween keeps its own.
  tw->from = tw->Current();
  tw->to = to;
  tw->duration = duration;
  tw->realTime = realTime;
  tw->style = TweenStyle::Once;
  tw->delay = 0.0f;
  tw->PlayForward();
  return tw;
}

}  // namespace engine::ui
