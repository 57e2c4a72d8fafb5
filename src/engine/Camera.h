// A camera: vertical field of view in degrees, clip planes, and the aspect
// ratio of the screen. The main camera is the enabled one tagged "MainCamera".
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class Camera : public Component {
 public:
  Camera() { SetTicks(false, false); }

  float fieldOfView = 60.0f;
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  Color backgroundColor{0.5f, 0.7f, 0.9f, 1.0f};
  int depth = 0;
  // What is nearer than dissolveFar dissolves, wholly by dissolveNear, so the
  // camera can pass through scenery it follows the runner through. 0: off.
  float dissolveNear = 0.0f;
  float dissolveFar = 0.0f;

  float aspect() const;  // screen width / height
  // Screen point (pixels, origin bottom-left) with z = depth in front of the camera.
  Vec3 ScreenToWorldPoint(const Vec3& screen) const;
  Vec3 WorldToScreenPoint(const Vec3& world) const;
  Mat4 ProjectionMatrix() const;  // left-handed view space, z forward

  static Camera* main(Engine& engine);

  // Registered with the presentation registry while enabled on an active object.
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
