// Game time (scaled, stops at time scale 0) and real time (never stops).
#pragma once

namespace engine {

class Time {
 public:
  // Advances by one frame of realSeconds; very long frames are clamped so a
  // stall (debugger, window drag) does not teleport the runner.
  void Advance(double realSeconds);
  void Reset();

  float time() const { return static_cast<float>(time_); }       // game seconds since start
  double timeDouble() const { return time_; }
  float deltaTime() const { return deltaTime_; }                  // scaled frame seconds
  float unscaledDeltaTime() const { return unscaledDeltaTime_; }  // clamped real frame seconds
  // Scaled frame seconds averaged over the last few frames, so one hitch does
  // not jolt what is timed by it (camera shakes).
  float smoothDeltaTime() const { return smoothDeltaTime_; }
  float realtimeSinceStartup() const { return static_cast<float>(realtime_); }
  double realtimeDouble() const { return realtime_; }
  float timeScale() const { return timeScale_; }
  void SetTimeScale(float scale) { timeScale_ = scale < 0.0f ? 0.0f : scale; }
  long frameCount() const { return frameCount_; }
  float maximumDeltaTime() const { return maximumDeltaTime_; }
  void SetMaximumDeltaTime(float seconds) { maximumDeltaTime_ = seconds; }

 private:
  double time_ = 0.0;
  double realtime_ = 0.0;
  float deltaTime_ = 0.0f;
  float unscaledDeltaTime_ = 0.0f;
  float smoothDeltaTime_ = 0.0f;
  float timeScale_ = 1.0f;
  float maximumDeltaTime_ = 1.0f / 3.0f;
  long frameCount_ = 0;
};

}  // namespace engine
