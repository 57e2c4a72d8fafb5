// Vector types and the handful of helpers the game uses, in the game's frame:
// y up, z forward, x right (left-handed). Quaternion and matrix arithmetic is
// the ordinary kind; handedness only matters when the front end renders.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;
inline constexpr float kEpsilon = 1e-6f;
inline constexpr float kInfinity = std::numeric_limits<float>::infinity();
inline constexpr float kMaxFloat = std::numeric_limits<float>::max();

inline const Vec3 kZero{0.0f, 0.0f, 0.0f};
inline const Vec3 kOne{1.0f, 1.0f, 1.0f};
inline const Vec3 kUp{0.0f, 1.0f, 0.0f};
inline const Vec3 kDown{0.0f, -1.0f, 0.0f};
inline const Vec3 kRight{1.0f, 0.0f, 0.0f};
inline const Vec3 kLeft{-1.0f, 0.0f, 0.0f};
inline const Vec3 kForward{0.0f, 0.0f, 1.0f};
inline const Vec3 kBack{0.0f, 0.0f, -1.0f};
inline const Quat kIdentity{1.0f, 0.0f, 0.0f, 0.0f};

// Clamps t to [0, 1] before interpolating, as the game's tuning expects.
inline float Lerp(float a, float b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
inline Vec3 Lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }
inline float InverseLerp(float a, float b, float v) { return a == b ? 0.0f : std::clamp((v - a) / (b - a), 0.0f, 1.0f); }
inline float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
// Interpolates from a to b by the smoothed, clamped t (3t^2 - 2t^3).
float SmoothStep(float a, float b, float t);
float MoveTowards(float current, float target, float maxDelta);
Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDelta);
// Rounds halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
int RoundToEven(float v);
bool Approximately(float a, float b);
float Repeat(float t, float length);
float DeltaAngle(float current, float target);

float Length(const Vec3& v);
float Distance(const Vec3& a, const Vec3& b);
Vec3 Normalize(const Vec3& v);  // zero stays zero
Vec3 ProjectOnPlane(const Vec3& v, const Vec3& normal);
float Angle(const Vec3& from, const Vec3& to);  // degrees, 0..180

// Rotation about z, then x, then y, in degrees (the engine's Euler convention).
Quat Euler(float x, float y, float z);
inline Quat Euler(const Vec3& e) { return Euler(e.x, e.y, e.z); }
// Euler angles of q in degrees, each in [0, 360).
Vec3 EulerAngles(const Quat& q);
Quat AngleAxis(float degrees, const Vec3& axis);
// Rotation whose +z is forward and whose +y lies as close to up as possible.
Quat LookRotation(const Vec3& forward, const Vec3& up = kUp);
Quat Slerp(const Quat& a, const Quat& b, float t);
Quat FromToRotation(const Vec3& from, const Vec3& to);
Vec3 SlerpVector(const Vec3& a, const Vec3& b, float t);
float QuatAngle(const Quat& a, const Quat& b);  // degrees

struct Color {
  float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
  static Color Lerp(const Color& x, const Color& y, float t);
  bool operator==(const Color&) const = default;
};

// Axis-aligned bounds in world space.
struct Bounds {
  Vec3 center{0.0f};
  Vec3 extents{0.0f};  // half size
  Vec3 Min() const { return center - extents; }
  Vec3 Max() const { return center + extents; }
  Vec3 Size() const { return extents * 2.0f; }
  static Bounds FromMinMax(const Vec3& mn, const Vec3& mx);
  void Encapsulate(const Bounds& other);
  void Encapsulate(const Vec3& p);
  bool Intersects(const Bounds& other) const;
  bool Contains(const Vec3& p) const;
  Vec3 ClosestPoint(const Vec3& p) const;
};

}  // namespace engine
