/*
 * Measures a polyline by arc length and converts between distances along it and positions in
 * space. Both constructors finish with Build, which fills the cumulative lengths that At and
 * Project search; Project takes its final frame from At, and Divergence compares two paths through
 * At.
 */
#include "track/PiecePath.h"

#include "engine/Trig.h"
#include "track/TrackPiece.h"

#include <algorithm>
#include <cmath>

using engine::Vec3;

PiecePath::PiecePath(const std::vector<Vec3>& locations, bool square) {
  if (locations.size() < 2) {
    points_ = locations;
  } else if (square) {
    points_ = locations;
  } else {
    std::vector<Vec3> control;
    control.reserve(locations.size() + 2);
    // The end points are doubled because a Catmull-Rom curve runs only between its inner control
    // points; without the copies it would miss the first and last spans.
    control.push_back(locations.front());
    control.insert(control.end(), locations.begin(), locations.end());
    control.push_back(locations.back());
    // The count works out to three per span: 4 locations give 6 control points, and 3 * 6 - 9 = 9
    // for 3 spans.
    SampleCatmullRom(control, 3 * static_cast<int>(control.size()) - 9, points_);
  }
  Build();
}

PiecePath::PiecePath(std::vector<Vec3> polyline) : points_(std::move(polyline)) { Build(); }

void PiecePath::Build() {
  cumulative_.assign(points_.size(), 0.0f);
  for (size_t i = 1; i < points_.size(); ++i)
    cumulative_[i] = cumulative_[i - 1] + glm::length(points_[i] - points_[i - 1]);
}

PathFrame PiecePath::At(float s) const {
  PathFrame f;
  if (points_.empty()) return f;
  if (points_.size() == 1) {
    f.position = points_[0];
    return f;
  }
  s = std::clamp(s, 0.0f, length());
  // Finds the first point beyond s. With lengths 0, 10, 25 and s = 12, i is 2, a is 1 and u is
  // 2/15. At the full length nothing lies beyond, hence the clamp below.
  size_t i = static_cast<size_t>(std::upper_bound(cumulative_.begin(), cumulative_.end(), s) - cumulative_.begin());
  if (i == 0) i = 1;
  if (i >= points_.size()) i = points_.size() - 1;
  // Skip zero-length segments so the direction is defined.
  size_t a = i - 1;
  while (a > 0 && cumulative_[i] - cumulative_[a] < 1e-5f) --a;
  float seg = cumulative_[i] - cumulative_[a];
  float u = seg > 1e-6f ? (s - cumulative_[a]) / seg : 0.0f;
  Vec3 d = points_[i] - points_[a];
  f.position = points_[a] + d * u;
  Vec3 flat(d.x, 0.0f, d.z);
  float flatLen = glm::length(flat);
  // A vertical segment has no heading, so the frame's default forward stays.
  if (flatLen > 1e-6f) f.forward = flat / flatLen;
  f.right = glm::normalize(glm::cross(engine::kUp, f.forward));
  f.yaw = engine::Atan2(f.forward.x, f.forward.z) * engine::kRad2Deg;
  f.pitch = engine::Atan2(d.y, std::max(flatLen, 1e-6f)) * engine::kRad2Deg;
  return f;
}

// The nearest point is chosen in plan, ignoring height; on a tie the earlier segment wins.
void PiecePath::Project(const Vec3& p, float& s, float& lateral, float& height) const {
  s = 0.0f;
  lateral = 0.0f;
  height = 0.0f;
  if (points_.size() < 2) return;
  float best = engine::kMaxFloat;
  for (size_t i = 1; i < points_.size(); ++i) {
    Vec3 a = points_[i - 1], b = points_[i];
    Vec3 ab(b.x - a.x, 0.0f, b.z - a.z);
    float len2 = glm::dot(ab, ab);
    float u = 0.0f;
    if (len2 > 1e-9f) u = std::clamp(glm::dot(Vec3(p.x - a.x, 0.0f, p.z - a.z), ab) / len2, 0.0f, 1.0f);
    Vec3 q = a + (b - a) * u;
    float d = (p.x - q.x) * (p.x - q.x) + (p.z - q.z) * (p.z - q.z);
    if (d < best) {
      best = d;
      s = cumulative_[i - 1] + (cumulative_[i] - cumulative_[i - 1]) * u;
    }
  }
  PathFrame f = At(s);
  Vec3 rel = p - f.position;
  lateral = glm::dot(rel, f.right);
  height = rel.y;
}

float PiecePath::Divergence(const PiecePath& a, const PiecePath& b, float tolerance) {
  float len = std::min(a.length(), b.length());
  const float step = 1.0f;
  // If the paths are first too far apart at s = 7, the result is 6, the last step that still
  // agreed.
  for (float s = 0.0f; s <= len; s += step)
    if (glm::length(a.At(s).position - b.At(s).position) > tolerance) return std::max(0.0f, s - step);
  return len;
}
