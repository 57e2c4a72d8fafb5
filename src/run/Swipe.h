// Touch gestures as the character states receive them.
#pragma once

#include "engine/Math.h"

enum class SwipeDir { Up = 0, Down = 1, Left = 2, Right = 3, LeftLean = 4, RightLean = 5, NotLean = 6, None = 7 };

struct SwipeInfo {
  float distanceMin = 0.1f;  // shortest swipe, world units at depth 2 in front of the main camera
};

// The touch being tracked, as world points at depth 2 in front of the camera.
// The screen positions are kept too: both ends are projected through the
// camera as it is when the swipe is classified, so the camera running on (a
// few units a frame at top speed) is not taken for the finger moving.
struct Swipe {
  engine::Vec3 start{0.0f};
  engine::Vec3 end{0.0f};
  float startTime = 0.0f;
  float endTime = 0.0f;
  engine::Vec2 startScreen{0.0f};
  engine::Vec2 endScreen{0.0f};
};
