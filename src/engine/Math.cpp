/*
 * Scalar, vector, rotation and box arithmetic, written as functions without shared state.
 * Degenerate input such as a zero-length vector or parallel directions is mostly caught by a small
 * threshold before a division, and answered with a plain fallback. Several rotation functions rely
 * on Normalize giving either a unit vector or exact zero. Angles are in degrees at the interface
 * and in radians inside.
 */
#include "engine/Math.h"
#include "engine/Trig.h"

#include <cmath>
#include <limits>

#include <glm/gtx/quaternion.hpp>

namespace engine {

float SmoothStep(float a, float b, float t) {
  t = Clamp01(t);
  t = t * t * (3.0f - 2.0f * t);
  return a + (b - a) * t;
}

float MoveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}

Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDelta) {
  Vec3 d = target - current;
  float len = glm::length(d);
  // The length test also covers current == target, where d / len would divide by zero.
  if (len <= maxDelta || len < kEpsilon) return target;
  return current + d / len * maxDelta;
}

// nearbyint follows the current rounding mode; halves go to even under the default one.
int RoundToEven(float v) { return static_cast<int>(std::nearbyint(v)); }

bool Approximately(float a, float b) {
  // The tolerance is a millionth of the larger magnitude, but at least 8e-6, so the floor governs
  // up to magnitude 8. Around 100 it is 1e-4.
  return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-6f * 8.0f);
}

// floor rounds down, so negative input wraps upwards: Repeat(-30, 360) is -30 + 360 = 330. The
// clamp catches rounding that lands just outside the range.
float Repeat(float t, float length) { return std::clamp(t - std::floor(t / length) * length, 0.0f, length); }

// The shorter way round, signed: from 350 to 10 the difference -340 repeats to 20, and from 10 to
// 350 the 340 becomes -20. An exact half turn stays +180.
float DeltaAngle(float current, float target) {
  float d = Repeat(target - current, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  return d;
}

float Length(const Vec3& v) { return glm::length(v); }
float Distance(const Vec3& a, const Vec3& b) { return glm::length(a - b); }

Vec3 Normalize(const Vec3& v) {
  float len = glm::length(v);
  return len > 1e-5f ? v / len : Vec3(0.0f);
}

Vec3 ProjectOnPlane(const Vec3& v, const Vec3& normal) {
  float sq = glm::dot(normal, normal);
  if (sq < kEpsilon) return v;
  // Dividing by the squared length means normal need not be a unit vector.
  return v - normal * (glm::dot(v, normal) / sq);
}

float Angle(const Vec3& from, const Vec3& to) {
  float denom = std::sqrt(glm::dot(from, from) * glm::dot(to, to));
  if (denom < 1e-15f) return 0.0f;
  // Rounding can push the cosine slightly past 1, outside the domain of the arc cosine.
  float c = std::clamp(glm::dot(from, to) / denom, -1.0f, 1.0f);
  return Acos(c) * kRad2Deg;
}

Quat Euler(float x, float y, float z) {
  Quat qx = glm::angleAxis(x * kDeg2Rad, kRight);
  Quat qy = glm::angleAxis(y * kDeg2Rad, kUp);
  Quat qz = glm::angleAxis(z * kDeg2Rad, kForward);
  // The rightmost factor acts first on a vector, which gives the order z, x, y.
  return qy * qx * qz;
}

Vec3 EulerAngles(const Quat& q) {
  // glm's extractEulerAngleYXZ, with the processor-independent Atan2.
  const glm::mat4 m = glm::mat4_cast(glm::normalize(q));
  const float y = Atan2(m[2][0], m[2][2]);
  // The square root is never negative, so x lies within -90..90 before wrapping; a pitch of -10
  // comes out as 350.
  const float x = Atan2(-m[2][1], std::sqrt(m[0][1] * m[0][1] + m[1][1] * m[1][1]));
  const float s1 = std::sin(y), c1 = std::cos(y);
  const float z = Atan2(s1 * m[1][2] - c1 * m[1][0], c1 * m[0][0] - s1 * m[0][2]);
  auto wrap = [](float rad) {
    float deg = rad * kRad2Deg;
    deg = std::fmod(deg, 360.0f);
    if (deg < 0.0f) deg += 360.0f;
    // Rounding noise just below a full turn would otherwise read as 359.9999 instead of 0.
    if (deg >= 359.9999f) deg = 0.0f;
    return deg;
  };
  return {wrap(x), wrap(y), wrap(z)};
}

Quat AngleAxis(float degrees, const Vec3& axis) { return glm::angleAxis(degrees * kDeg2Rad, Normalize(axis)); }

Quat LookRotation(const Vec3& forward, const Vec3& up) {
  Vec3 f = Normalize(forward);
  // f has squared length 1 or 0 here, so 0.5 merely tells the two apart.
  if (glm::dot(f, f) < 0.5f) return kIdentity;
  Vec3 r = glm::cross(up, f);
  if (glm::dot(r, r) < 1e-10f) {
    // forward is parallel to up: pick any right vector so the result stays valid
    r = glm::cross(std::fabs(f.x) < 0.9f ? kRight : kForward, f);
  }
  r = glm::normalize(r);
  Vec3 u = glm::cross(f, r);
  glm::mat3 m(r, u, f);
  return glm::normalize(glm::quat_cast(m));
}

Quat Slerp(const Quat& a, const Quat& b, float t) {
  // glm::slerp, with the processor-independent Acos.
  t = Clamp01(t);
  Quat z = b;
  float cosTheta = glm::dot(a, b);
  // q and -q are the same rotation; flipping one takes the shorter arc.
  if (cosTheta < 0.0f) {
    z = -b;
    cosTheta = -cosTheta;
  }
  // Nearly equal rotations are mixed linearly, since sin(angle) below would be close to zero.
  if (cosTheta > 1.0f - std::numeric_limits<float>::epsilon())
    return Quat(glm::mix(a.w, z.w, t), glm::mix(a.x, z.x, t), glm::mix(a.y, z.y, t), glm::mix(a.z, z.z, t));
  const float angle = Acos(cosTheta);
  return (std::sin((1.0f - t) * angle) * a + std::sin(t * angle) * z) / std::sin(angle);
}

Quat FromToRotation(const Vec3& from, const Vec3& to) {
  Vec3 f = Normalize(from), t = Normalize(to);
  float d = glm::dot(f, t);
  if (d > 0.999999f) return kIdentity;
  // Opposite directions leave the axis open, so a half turn about some perpendicular of f is used;
  // kUp steps in when f lies along kRight.
  if (d < -0.999999f) {
    Vec3 axis = glm::cross(kRight, f);
    if (glm::dot(axis, axis) < 1e-6f) axis = glm::cross(kUp, f);
    return glm::angleAxis(kPi, glm::normalize(axis));
  }
  return glm::rotation(f, t);
}

Vec3 SlerpVector(const Vec3& a, const Vec3& b, float t) {
  t = Clamp01(t);
  float la = glm::length(a), lb = glm::length(b);
  if (la < kEpsilon || lb < kEpsilon) return Lerp(a, b, t);
  Vec3 na = a / la, nb = b / lb;
  float d = std::clamp(glm::dot(na, nb), -1.0f, 1.0f);
  float theta = Acos(d) * t;
  // The part of nb perpendicular to na; with na it spans the plane of the turn.
  Vec3 rel = nb - na * d;
  float relLen = glm::length(rel);
  Vec3 dir;
  if (relLen < 1e-6f) {
    dir = na;  // parallel or opposite: no defined plane, keep the start direction
  } else {
    rel /= relLen;
    dir = na * std::cos(theta) + rel * std::sin(theta);
  }
  return dir * LerpUnclamped(la, lb, t);
}

float QuatAngle(const Quat& a, const Quat& b) {
  // The absolute value treats q and -q as equal. The dot product is the cosine of half the angle,
  // hence the doubling: 0.7071 gives 45, then 90 degrees.
  float d = std::min(std::fabs(glm::dot(a, b)), 1.0f);
  return d > 1.0f - 1e-6f ? 0.0f : Acos(d) * 2.0f * kRad2Deg;
}

Color Color::Lerp(const Color& x, const Color& y, float t) {
  t = Clamp01(t);
  return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}

Bounds Bounds::FromMinMax(const Vec3& mn, const Vec3& mx) { return {(mn + mx) * 0.5f, (mx - mn) * 0.5f}; }

void Bounds::Encapsulate(const Bounds& other) {
  *this = FromMinMax(glm::min(Min(), other.Min()), glm::max(Max(), other.Max()));
}

// Grows from the present box, and a default Bounds is already a point at the origin; start from a
// real point if the origin should not be included.
void Bounds::Encapsulate(const Vec3& p) { *this = FromMinMax(glm::min(Min(), p), glm::max(Max(), p)); }

bool Bounds::Intersects(const Bounds& o) const {
  Vec3 a0 = Min(), a1 = Max(), b0 = o.Min(), b1 = o.Max();
  // Boxes that merely touch count as intersecting.
  return a0.x <= b1.x && a1.x >= b0.x && a0.y <= b1.y && a1.y >= b0.y && a0.z <= b1.z && a1.z >= b0.z;
}

bool Bounds::Contains(const Vec3& p) const {
  Vec3 a0 = Min(), a1 = Max();
  return p.x >= a0.x && p.x <= a1.x && p.y >= a0.y && p.y <= a1.y && p.z >= a0.z && p.z <= a1.z;
}

Vec3 Bounds::ClosestPoint(const Vec3& p) const { return glm::clamp(p, Min(), Max()); }

}  // namespace engine
