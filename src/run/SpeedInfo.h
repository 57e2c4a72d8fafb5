// End points and ramp length of a speed curve (engine units per second).
#pragma once

struct SpeedInfo {
  float min = 120.0f;
  float max = 230.0f;
  float rampUpDuration = 600.0f;  // seconds
};
