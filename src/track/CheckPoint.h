// Revive checkpoints: a lane and a piece-local distance. A CheckPoint
// component groups alternatives; each laying draws one of them.
#pragma once

#include "engine/Component.h"

#include <climits>
#include <optional>
#include <vector>

struct TrackCheckPoint {
  int TrackNumber = 1;  // lane: 0 left, 1 middle, 2 right
  float Z = 0.0f;       // distance from the start of the piece
};

class CheckPoint : public engine::Component {
 public:
  static constexpr int kUnset = INT_MIN;

  CheckPoint() { SetTicks(false, false); }

  std::vector<TrackCheckPoint> points;  // the alternatives
  int parameter = kUnset;               // the lane transformation last applied

  // One of the points, uniformly; none (logged) when there are none.
  std::optional<TrackCheckPoint> GetRandomCheckPoint() const;
  // Every point moves to the lane the selector chose.
  void SetPointBySelectorOffset(int lane);
  // Lanes 0 and 2 swap when sign is -1.
  void SetPointByMirror(int sign);
  // Back to the lanes as authored.
  void Reset();

 private:
  void RememberAuthoredLanes();
  std::vector<int> authoredLanes_;  // taken before the first change after a reset
};
