/*
 * Ties colliders to the physics world and caches their world shapes. Enabling registers a collider
 * and disabling removes it; moves and size changes only mark the geometry stale through MarkMoved.
 * The next query calls RefreshGeometry, which has the subclass's BuildWorld fill either the box or
 * the capsule and takes the bounds from it.
 */
#include "engine/physics/Collider.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/physics/Physics.h"

namespace engine {

Collider::Collider() { SetTicks(false, false); }

Collider::~Collider() {
  // Each flag is still set only if OnDisable or OnDestroy has not undone that link, so nothing is
  // removed twice. The game object must still be alive here.
  if (registered_) gameObject()->engine().physics().Unregister(this);
  if (listening_) gameObject()->RemoveMoveListener(this);
}

void Collider::Awake() {
  gameObject()->AddMoveListener(this);
  listening_ = true;
}

void Collider::OnEnable() {
  geometryDirty_ = true;
  engine().physics().Register(this);
  registered_ = true;
}

void Collider::OnDisable() {
  if (registered_) {
    registered_ = false;
    engine().physics().Unregister(this);
  }
}

void Collider::OnDestroy() {
  if (listening_) {
    gameObject()->RemoveMoveListener(this);
    listening_ = false;
  }
}

void Collider::SetTrigger(bool trigger) { isTrigger_ = trigger; }

void Collider::SetCenter(const Vec3& c) {
  center_ = c;
  MarkMoved();
}

void Collider::MarkMoved() {
  // Marked even while disabled; physics hears of it only when registered.
  geometryDirty_ = true;
  if (registered_) engine().physics().MarkMoved(this);
}

void Collider::RefreshGeometry() const {
  if (!geometryDirty_) return;
  BuildWorld();
  // IsBoxLike must agree with the shape BuildWorld fills, or the bounds come from the unused one.
  bounds_ = IsBoxLike() ? box_.Aabb() : capsule_.Aabb();
  geometryDirty_ = false;
}

Bounds Collider::bounds() const {
  RefreshGeometry();
  return bounds_;
}

// The reference is to the cache itself, so its contents change at the next rebuild after a move.
const geom::Obb& Collider::WorldBox() const {
  RefreshGeometry();
  return box_;
}

const geom::Capsule& Collider::WorldCapsule() const {
  RefreshGeometry();
  return capsule_;
}

Vec3 Collider::ClosestPoint(const Vec3& p) const {
  RefreshGeometry();
  if (IsBoxLike()) return box_.ClosestPoint(p);
  Vec3 s = geom::ClosestPointOnSegment(p, capsule_.a, capsule_.b);
  Vec3 d = p - s;
  float len = glm::length(d);
  // A point inside is its own closest point; this also keeps a zero length out of the division
  // below.
  if (len <= capsule_.radius) return p;
  return s + d / len * capsule_.radius;
}

Rigidbody* Collider::attachedRigidbody() const { return gameObject()->GetComponentInParent<Rigidbody>(true); }

bool Collider::IsMoving() const { return attachedRigidbody() != nullptr; }

void BoxCollider::SetSize(const Vec3& s) {
  size_ = s;
  MarkMoved();
}

void BoxCollider::BuildWorld() const {
  const Transform* t = transform();
  Quat r = t->rotation();
  // Mirrored objects have negative scale, but half sizes must stay positive: size 2 at scale -3
  // gives half 3.
  Vec3 s = glm::abs(t->lossyScale());
  box_.center = t->TransformPoint(center());
  box_.axis[0] = r * kRight;
  box_.axis[1] = r * kUp;
  box_.axis[2] = r * kForward;
  box_.half = glm::abs(size_) * s * 0.5f;
}

void SphereCollider::SetRadius(float r) {
  radius_ = r;
  MarkMoved();
}

void SphereCollider::BuildWorld() const {
  const Transform* t = transform();
  Vec3 s = glm::abs(t->lossyScale());
  // A sphere is stored as a capsule of no length, so the capsule code serves both.
  capsule_.a = capsule_.b = t->TransformPoint(center());
  // The largest axis decides: radius 0.5 at scale (1, 2, 3) becomes 1.5.
  capsule_.radius = std::fabs(radius_) * std::max({s.x, s.y, s.z});
}

void CapsuleCollider::SetRadius(float r) {
  radius_ = r;
  MarkMoved();
}

void CapsuleCollider::SetHeight(float h) {
  height_ = h;
  MarkMoved();
}

void CapsuleCollider::SetDirection(int axis) {
  direction_ = std::clamp(axis, 0, 2);
  MarkMoved();
}

void CapsuleCollider::BuildWorld() const {
  const Transform* t = transform();
  Vec3 s = glm::abs(t->lossyScale());
  int d = direction_;
  float axisScale = s[d];
  // The two axes across the capsule: for d = 1 these are 2 and 0.
  float radialScale = std::max(s[(d + 1) % 3], s[(d + 2) % 3]);
  float r = std::fabs(radius_) * radialScale;
  // The caps are part of the height, so height 4 with r 1 leaves 1 each way; a short capsule
  // shrinks to a sphere.
  float halfSeg = std::max(0.0f, std::fabs(height_) * axisScale * 0.5f - r);
  Vec3 axisLocal{0.0f};
  axisLocal[d] = 1.0f;
  Vec3 axis = t->rotation() * axisLocal;
  Vec3 c = t->TransformPoint(center());
  capsule_.a = c - axis * halfSeg;
  capsule_.b = c + axis * halfSeg;
  capsule_.radius = r;
}

}  // namespace engine
