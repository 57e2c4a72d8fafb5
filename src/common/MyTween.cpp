/*
 * Runs a tween as a routine: both entry points share one loop and differ only in the clock it
 * reads and in whether it raises complete.
 */
#include "common/MyTween.h"

#include "engine/Math.h"
#include "engine/Time.h"

namespace common {

std::function<void()> myTween::complete;

namespace {

double Now(bool realtime) {
  const engine::Time* t = engine::RoutineClock();
  if (!t) return 0.0;
  return realtime ? t->realtimeDouble() : t->timeDouble();
}

engine::Routine Run(float duration, float startValue, float endValue, myTween::Callback callback, bool realtime) {
  double start = Now(realtime);
  // With duration 2 from time 10, t is 0.25 at 10.5; from 12 on the loop ends and the exact end
  // value follows, so a late frame cannot overshoot.
  while (Now(realtime) < start + duration) {
    float t = duration > 0.0f ? static_cast<float>((Now(realtime) - start) / duration) : 1.0f;
    if (callback) callback(engine::Lerp(startValue, endValue, t));
    co_await engine::NextFrame{};
  }
  if (callback) callback(endValue);
  if (!realtime && myTween::complete) myTween::complete();
}

}  // namespace

engine::Routine myTween::To(float duration, float startValue, float endValue, Callback callback) {
  return Run(duration, startValue, endValue, std::move(callback), false);
}

engine::Routine myTween::RealtimeTo(float duration, float startValue, float endValue, Callback callback) {
  return Run(duration, startValue, endValue, std::move(callback), true);
}

}  // namespace common
