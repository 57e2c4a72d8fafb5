// A piece's own path, computed without neighbours (the duplicated end points
// stand in for them), and arc-length look-ups along it. The piece loader
// places content with it; the passability solver walks it.
#pragma once

#include "engine/Math.h"

#include <vector>

struct PathFrame {
  engine::Vec3 position{0.0f};
  engine::Vec3 forward{0.0f, 0.0f, 1.0f};  // horizontal running direction
  engine::Vec3 right{1.0f, 0.0f, 0.0f};    // horizontal, to the runner's right
  float yaw = 0.0f;                        // degrees about up
  float pitch = 0.0f;                      // degrees, positive uphill
};

class PiecePath {
 public:
  PiecePath() = default;
  // From path locations: the raw polyline for square pieces, otherwise the
  // same Catmull-Rom sampling the piece uses in the game.
  PiecePath(const std::vector<engine::Vec3>& locations, bool square);
  explicit PiecePath(std::vector<engine::Vec3> polyline);

  const std::vector<engine::Vec3>& points() const { return points_; }
  float length() const { return cumulative_.empty() ? 0.0f : cumulative_.back(); }
  bool empty() const { return points_.size() < 2; }
  // Distance along the path of point i.
  float DistanceAt(size_t i) const { return cumulative_[i]; }
  PathFrame At(float s) const;
  // Nearest point on the path: its distance along, and the lateral offset
  // and height of p relative to the frame there.
  void Project(const engine::Vec3& p, float& s, float& lateral, float& height) const;
  // Distance along the path where the two paths part by more than tolerance.
  static float Divergence(const PiecePath& a, const PiecePath& b, float tolerance = 1.0f);

 private:
  void Build();
  std::vector<engine::Vec3> points_;
  std::vector<float> cumulative_;
};
