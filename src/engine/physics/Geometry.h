// Narrow-phase geometry: the few shapes the colliders use, in world space.
#pragma once

#include "engine/Math.h"

namespace engine::geom {

// Oriented box: centre, unit axes and half extents along them.
struct Obb {
  Vec3 center{0.0f};
  Vec3 axis[3] = {kRight, kUp, kForward};
  Vec3 half{0.5f};
  Vec3 ToLocal(const Vec3& p) const {
    Vec3 d = p - center;
    return {glm::dot(d, axis[0]), glm::dot(d, axis[1]), glm::dot(d, axis[2])};
  }
  Vec3 ToWorld(const Vec3& l) const { return center + axis[0] * l.x + axis[1] * l.y + axis[2] * l.z; }
  Vec3 ClosestPoint(const Vec3& p) const;
  Bounds Aabb() const;
};

// Capsule: the set of points within radius of the segment a-b (a sphere when a == b).
struct Capsule {
  Vec3 a{0.0f};
  Vec3 b{0.0f};
  float radius = 0.5f;
  Bounds Aabb() const;
};

struct ClosestPair {
  Vec3 onFirst;
  Vec3 onSecond;
  float distance;
};

Vec3 ClosestPointOnSegment(const Vec3& p, const Vec3& a, const Vec3& b);
// Closest points between the segments p1-q1 and p2-q2.
ClosestPair SegmentSegment(const Vec3& p1, const Vec3& q1, const Vec3& p2, const Vec3& q2);
// Closest points between the segment a-b and the box (distance 0 when they meet).
ClosestPair SegmentObb(const Vec3& a, const Vec3& b, const Obb& box);

bool ObbObb(const Obb& x, const Obb& y);
bool CapsuleObb(const Capsule& c, const Obb& box);
bool CapsuleCapsule(const Capsule& x, const Capsule& y);

// Ray tests: origin, unit direction; distance along the ray and normal on a hit.
bool RayObb(const Vec3& origin, const Vec3& dir, const Obb& box, float maxDist, float& dist, Vec3& normal);
bool RayCapsule(const Vec3& origin, const Vec3& dir, const Capsule& c, float maxDist, float& dist, Vec3& normal);

}  // namespace engine::geom
