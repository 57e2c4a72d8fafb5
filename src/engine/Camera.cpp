/*
 * Converts between screen pixels and world points, and builds a projection from the same field of
 * view and aspect. Both conversions go through camera-local space, where half the view height at
 * depth z is tan(fov / 2) * z. Enabling and disabling update the presentation registry, which main
 * asks for its camera.
 */
#include "engine/Camera.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Trig.h"

#include <glm/gtc/matrix_transform.hpp>

namespace engine {

float Camera::aspect() const {
  const Screen& s = engine().screen();
  return s.height > 0 ? static_cast<float>(s.width) / static_cast<float>(s.height) : 1.0f;
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& screen) const {
  const Screen& s = engine().screen();
  float w = static_cast<float>(std::max(1, s.width)), h = static_cast<float>(std::max(1, s.height));
  // Maps pixels to -1..1: x = 600 of 800 gives 0.5. At 60 degrees and depth 10, halfH below is
  // about 5.77.
  float ndcX = screen.x / w * 2.0f - 1.0f;
  float ndcY = screen.y / h * 2.0f - 1.0f;
  float halfH = Tan(fieldOfView * 0.5f * kDeg2Rad) * screen.z;
  float halfW = halfH * aspect();
  Vec3 local{ndcX * halfW, ndcY * halfH, screen.z};
  // Dividing by lossyScale cancels the scale in TransformPoint, so screen.z stays a depth in world
  // units.
  return transform()->TransformPoint(local / transform()->lossyScale());
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
  const Screen& s = engine().screen();
  Vec3 local = transform()->InverseTransformPoint(world) * transform()->lossyScale();
  // In the camera's own plane halfH would be close to 0 and the divisions below would blow up.
  if (std::fabs(local.z) < 1e-6f) return {0.0f, 0.0f, local.z};
  float halfH = Tan(fieldOfView * 0.5f * kDeg2Rad) * local.z;
  float halfW = halfH * aspect();
  float ndcX = local.x / halfW, ndcY = local.y / halfH;
  return {(ndcX + 1.0f) * 0.5f * static_cast<float>(s.width), (ndcY + 1.0f) * 0.5f * static_cast<float>(s.height),
          local.z};
}

Mat4 Camera::ProjectionMatrix() const {
  return glm::perspectiveLH_NO(fieldOfView * kDeg2Rad, aspect(), nearClipPlane, farClipPlane);
}

void Camera::OnEnable() { engine().Service<PresentationRegistry>().Add(this); }
void Camera::OnDisable() { engine().Service<PresentationRegistry>().Remove(this); }

Camera* Camera::main(Engine& engine) {
  // The registry holds only enabled cameras on active objects; scanning the
  // scene instead would visit every parked track piece.
  return engine.Service<PresentationRegistry>().MainCamera();
}

}  // namespace engine
