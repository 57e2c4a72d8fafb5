/*
 * Answers exact shape questions for boxes and capsules: bounds, closest points, overlaps and ray
 * hits. Box work happens in the box's own frame, where the box is a plain range from -half to
 * half, and results are turned back to world space. The capsule overlap tests compare a distance
 * from the core segment with the radii. Nothing here keeps state, and the maths relies on unit,
 * perpendicular box axes and unit ray directions.
 */
#include "engine/physics/Geometry.h"

#include <cmath>

namespace engine::geom {

Vec3 Obb::ClosestPoint(const Vec3& p) const {
  Vec3 l = glm::clamp(ToLocal(p), -half, half);
  return ToWorld(l);
}

Bounds Obb::Aabb() const {
  Vec3 e{0.0f};
  // Each turned axis adds its absolute reach along the world axes: a box with half extents of 1,
  // turned 45 degrees about y, reaches 0.707 + 0.707 = 1.414 along x.
  for (int i = 0; i < 3; ++i) e += glm::abs(axis[i]) * half[i];
  return {center, e};
}

Bounds Capsule::Aabb() const {
  Vec3 r{radius};
  return Bounds::FromMinMax(glm::min(a, b) - r, glm::max(a, b) + r);
}

Vec3 ClosestPointOnSegment(const Vec3& p, const Vec3& a, const Vec3& b) {
  Vec3 ab = b - a;
  float len2 = glm::dot(ab, ab);
  // A segment of no length would divide by zero below.
  if (len2 < 1e-12f) return a;
  float t = std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f);
  return a + ab * t;
}

ClosestPair SegmentSegment(const Vec3& p1, const Vec3& q1, const Vec3& p2, const Vec3& q2) {
  // Ericson, Real-Time Collision Detection, 5.1.9.
  Vec3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
  float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
  float s = 0.0f, t = 0.0f;
  constexpr float eps = 1e-10f;
  if (a <= eps && e <= eps) {
    s = t = 0.0f;
  } else if (a <= eps) {
    t = std::clamp(f / e, 0.0f, 1.0f);
  } else {
    float c = glm::dot(d1, r);
    if (e <= eps) {
      s = std::clamp(-c / a, 0.0f, 1.0f);
    } else {
      float b = glm::dot(d1, d2);
      float denom = a * e - b * b;
      // Parallel segments make denom zero; s is then free to choose, so 0 is taken and t follows
      // from it.
      s = denom != 0.0f ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
      t = (b * s + f) / e;
      // When the t that suits s falls off the second segment, it is pinned to that end and s is
      // solved again for the pinned point.
      if (t < 0.0f) {
        t = 0.0f;
        s = std::clamp(-c / a, 0.0f, 1.0f);
      } else if (t > 1.0f) {
        t = 1.0f;
        s = std::clamp((b - c) / a, 0.0f, 1.0f);
      }
    }
  }
  Vec3 c1 = p1 + d1 * s, c2 = p2 + d2 * t;
  return {c1, c2, glm::length(c1 - c2)};
}

ClosestPair SegmentObb(const Vec3& a, const Vec3& b, const Obb& box) {
  // The distance from a point moving along the segment to a convex box is a
  // convex function of the segment parameter, so a golden-section search
  // finds its minimum; exact enough for contacts and cheap for a few boxes.
  Vec3 la = box.ToLocal(a), lb = box.ToLocal(b);
  auto dist2 = [&](float t) {
    Vec3 p = la + (lb - la) * t;
    Vec3 q = glm::clamp(p, -box.half, box.half);
    Vec3 d = p - q;
    return glm::dot(d, d);
  };
  float lo = 0.0f, hi = 1.0f;
  if (glm::dot(lb - la, lb - la) > 1e-12f) {
    constexpr float g = 0.6180339887f;
    float x1 = hi - g * (hi - lo), x2 = lo + g * (hi - lo);
    float f1 = dist2(x1), f2 = dist2(x2);
    // Each pass keeps 0.618 of the range and reuses one of the two inner samples, so it needs a
    // single new dist2 call. Starting from a length of 1, the 1e-6 limit is reached after about 29
    // passes.
    for (int i = 0; i < 40 && hi - lo > 1e-6f; ++i) {
      if (f1 <= f2) {
        hi = x2;
        x2 = x1;
        f2 = f1;
        x1 = hi - g * (hi - lo);
        f1 = dist2(x1);
      } else {
        lo = x1;
        x1 = x2;
        f1 = f2;
        x2 = lo + g * (hi - lo);
        f2 = dist2(x2);
      }
    }
  }
  float t = (lo + hi) * 0.5f;
  // The ends are often the answer (a capsule standing on a box): check them.
  float best = dist2(t);
  if (float d0 = dist2(0.0f); d0 <= best) {
    best = d0;
    t = 0.0f;
  }
  if (float d1 = dist2(1.0f); d1 < best) {
    best = d1;
    t = 1.0f;
  }
  Vec3 p = la + (lb - la) * t;
  Vec3 q = glm::clamp(p, -box.half, box.half);
  return {box.ToWorld(p), box.ToWorld(q), std::sqrt(best)};
}

bool ObbObb(const Obb& A, const Obb& B) {
  // Separating axis test, Ericson 4.4.1.
  float R[3][3], AbsR[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      R[i][j] = glm::dot(A.axis[i], B.axis[j]);
      // Parallel edges have a cross product near zero, which leaves both sides of the edge tests
      // near zero; the small addition keeps rounding from reporting a gap that is not there.
      AbsR[i][j] = std::fabs(R[i][j]) + 1e-6f;
    }
  Vec3 tw = B.center - A.center;
  float t[3] = {glm::dot(tw, A.axis[0]), glm::dot(tw, A.axis[1]), glm::dot(tw, A.axis[2])};
  const Vec3& a = A.half;
  const Vec3& b = B.half;
  for (int i = 0; i < 3; ++i) {
    float ra = a[i], rb = b[0] * AbsR[i][0] + b[1] * AbsR[i][1] + b[2] * AbsR[i][2];
    if (std::fabs(t[i]) > ra + rb) return false;
  }
  for (int j = 0; j < 3; ++j) {
    float ra = a[0] * AbsR[0][j] + a[1] * AbsR[1][j] + a[2] * AbsR[2][j], rb = b[j];
    if (std::fabs(t[0] * R[0][j] + t[1] * R[1][j] + t[2] * R[2][j]) > ra + rb) return false;
  }
  // After the six face normals come the nine edge-pair axes, for boxes that miss each other only
  // edge to edge. Touching counts as overlap, since the comparison is strict.
  for (int i = 0; i < 3; ++i) {
    int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
      float ra = a[i1] * AbsR[i2][j] + a[i2] * AbsR[i1][j];
      float rb = b[j1] * AbsR[i][j2] + b[j2] * AbsR[i][j1];
      if (std::fabs(t[i2] * R[i1][j] - t[i1] * R[i2][j]) > ra + rb) return false;
    }
  }
  return true;
}

bool CapsuleObb(const Capsule& c, const Obb& box) { return SegmentObb(c.a, c.b, box).distance <= c.radius; }

bool CapsuleCapsule(const Capsule& x, const Capsule& y) {
  return SegmentSegment(x.a, x.b, y.a, y.b).distance <= x.radius + y.radius;
}

bool RayObb(const Vec3& origin, const Vec3& dir, const Obb& box, float maxDist, float& dist, Vec3& normal) {
  Vec3 o = box.ToLocal(origin);
  // A direction is rotated but not shifted by the centre; it keeps its unit length, so the slab
  // distances below are world distances.
  Vec3 d{glm::dot(dir, box.axis[0]), glm::dot(dir, box.axis[1]), glm::dot(dir, box.axis[2])};
  float tmin = 0.0f, tmax = maxDist;
  int hitAxis = -1;
  float hitSign = 0.0f;
  for (int i = 0; i < 3; ++i) {
    if (std::fabs(d[i]) < 1e-9f) {
      if (o[i] < -box.half[i] || o[i] > box.half[i]) return false;
      continue;
    }
    float inv = 1.0f / d[i];
    // Distances to the two faces of this slab. With half 1, o 3 and d -1 they come out as 4 and 2;
    // the swap makes 2 the entry, on the positive face.
    float t1 = (-box.half[i] - o[i]) * inv, t2 = (box.half[i] - o[i]) * inv;
    float sign = -1.0f;
    if (t1 > t2) {
      std::swap(t1, t2);
      sign = 1.0f;
    }
    if (t1 > tmin) {
      tmin = t1;
      hitAxis = i;
      hitSign = sign;
    }
    tmax = std::min(tmax, t2);
    if (tmin > tmax) return false;
  }
  dist = tmin;
  normal = hitAxis >= 0 ? box.axis[hitAxis] * hitSign : -dir;  // origin inside: face back at the caster
  return true;
}

bool RayCapsule(const Vec3& origin, const Vec3& dir, const Capsule& c, float maxDist, float& dist, Vec3& normal) {
  // Analytic ray-capsule intersection (cylinder body, then the end caps).
  Vec3 ba = c.b - c.a, oa = origin - c.a;
  float r = c.radius;
  float baba = glm::dot(ba, ba);
  auto sphere = [&](const Vec3& centre, float& t) {
    Vec3 oc = origin - centre;
    float b = glm::dot(oc, dir), cc = glm::dot(oc, oc) - r * r;
    if (cc <= 0.0f) {
      t = 0.0f;
      return true;
    }
    float h = b * b - cc;
    if (h < 0.0f) return false;
    t = -b - std::sqrt(h);
    return t >= 0.0f;
  };
  float best = kInfinity;
  Vec3 bestN{0.0f};
  if (baba > 1e-12f) {
    float bard = glm::dot(ba, dir), baoa = glm::dot(ba, oa), rdoa = glm::dot(dir, oa), oaoa = glm::dot(oa, oa);
    // Coefficients of the quadratic for the endless cylinder, scaled by baba so the axis needs no
    // normalising. Here a nears zero for a ray along the axis, which leaves the hit to the end
    // caps.
    float a = baba - bard * bard;
    float b = baba * rdoa - baoa * bard;
    float cc = baba * oaoa - baoa * baoa - r * r * baba;
    if (a > 1e-12f) {
      float h = b * b - a * cc;
      if (h >= 0.0f) {
        float t = (-b - std::sqrt(h)) / a;
        float y = baoa + t * bard;
        // y runs from 0 at c.a to baba at c.b; a hit beyond that lies on the cylinder's extension,
        // not on the capsule.
        if (y > 0.0f && y < baba && t >= 0.0f) {
          best = t;
          Vec3 p = origin + dir * t;
          bestN = Normalize(p - (c.a + ba * (y / baba)));
        }
      }
    }
    if (cc <= 0.0f) {
      // origin inside the body
      float y = baoa;
      if (y >= 0.0f && y <= baba) {
        dist = 0.0f;
        normal = -dir;
        return maxDist >= 0.0f;
      }
    }
  }
  float t;
  // Both end spheres are tested whole, and the strict comparison keeps the nearest hit so far.
  if (sphere(c.a, t) && t < best) {
    best = t;
    bestN = t == 0.0f ? -dir : Normalize(origin + dir * t - c.a);
  }
  if (sphere(c.b, t) && t < best) {
    best = t;
    bestN = t == 0.0f ? -dir : Normalize(origin + dir * t - c.b);
  }
  if (best > maxDist) return false;
  dist = best;
  normal = bestN;
  return true;
}

}  // namespace engine::geom
