// What a worn helmet's powers do to the runner's motion. The runner asks the
// helmet for these each time it jumps, falls or changes lane, so a power acts
// only while the helmet is on and not paused in a flight, and stops the
// moment the helmet comes off: nothing has to be undone on the runner.
#pragma once

struct HelmMotion {
  // Jumper: every jump's apex is this many times the normal one. The track
  // is laid for normal jumps; half as high again still lands on what a
  // normal jump lands on, a little later.
  float jumpScale = 1.0f;
  // DoubleJump: jumps the runner may start in the air before it lands again.
  int airJumps = 0;
  // Glider: once falling, the runner sinks no faster than this (units per
  // second); 0 is a free fall. A roll still slams it down.
  float glideFallSpeed = 0.0f;
  // Teleport: a lane change is a blink, done in the frame it is asked for.
  bool blink = false;

  static constexpr float kJumperScale = 1.5f;
  static constexpr float kGlideFallSpeed = 30.0f;
  bool operator==(const HelmMotion&) const = default;
};
