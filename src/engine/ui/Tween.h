// Animates one property of a UI node (position, scale, rotation, alpha,
// colour, fill) from a value to another, once, looping or back and forth,
// on game time or on real time (runs while the game is paused).
#pragma once

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Math.h"

#include <string>

namespace engine::ui {

enum class TweenProperty { Position, Scale, Rotation, Alpha, Color, Fill };
enum class TweenStyle { Once, Loop, PingPong };
enum class TweenCurve { Linear, EaseIn, EaseOut, EaseInOut, Overshoot, Bounce };

bool TweenPropertyFromName(const std::string& name, TweenProperty& out);
bool TweenStyleFromName(const std::string& name, TweenStyle& out);
bool TweenCurveFromName(const std::string& name, TweenCurve& out);
float EvaluateCurve(TweenCurve curve, float t);

class Tween : public Component {
 public:
  Tween() { SetTicks(true, false); }

  TweenProperty property = TweenProperty::Position;
  TweenStyle style = TweenStyle::Once;
  TweenCurve curve = TweenCurve::Linear;
  // Vectors for position and scale (x, y, z), colours as (r, g, b, a);
  // alpha, rotation (degrees about z) and fill use x.
  Vec4 from{0.0f}, to{0.0f};
  float duration = 1.0f;
  float delay = 0.0f;
  bool realTime = false;  // true: unscaled time

  Event<> onFinished;  // a Once tween reached its end (forward or back)

  // Starts from the beginning (or from the end when reverse).
  void PlayForward();
  void PlayReverse();
  // Jumps to the start value and stops.
  void ResetToBeginning();
  // Applies the value at factor t (0 = from, 1 = to) without playing.
  void Sample(float t);
  bool isPlaying() const { return playing_; }
  float factor() const { return factor_; }
  void Update() override;

  // Finds or adds the tween of that property on go, sets it and plays it
  // from the property's current value to `to`.
  static Tween* Begin(GameObject& go, TweenProperty property, float duration, Vec4 to, bool realTime = false);

 private:
  void Apply(float eased);
  Vec4 Current() const;
  bool playing_ = false;
  bool reverse_ = false;
  float factor_ = 0.0f;
  float delayLeft_ = 0.0f;
  float direction_ = 1.0f;
};

}  // namespace engine::ui
