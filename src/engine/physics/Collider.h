// Colliders: boxes, spheres and capsules, solid or trigger, with a layer (the
// object's) and a tag (the object's). A collider counts as moving when it, or
// an ancestor, has a Rigidbody, or when it is a character controller; only
// moving colliders produce trigger contacts, so a static track costs nothing.
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/physics/Geometry.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class Physics;
class Rigidbody;
struct GridCell;

enum class ColliderShape { Box, Sphere, Capsule };

class Collider : public Component {
 public:
  Collider();
  ~Collider() override;

  virtual ColliderShape shape() const = 0;

  bool isTrigger() const { return isTrigger_; }
  void SetTrigger(bool trigger);
  const Vec3& center() const { return center_; }
  void SetCenter(const Vec3& c);

  // World-space axis-aligned bounds (cached until the collider moves).
  Bounds bounds() const;
  // The point of the collider nearest to a world point (the point itself when inside).
  Vec3 ClosestPoint(const Vec3& worldPoint) const;
  virtual bool IsMoving() const;
  Rigidbody* attachedRigidbody() const;
  bool registered() const { return registered_; }

  // World geometry: a box or a capsule (spheres are zero-length capsules).
  bool IsBoxLike() const { return shape() == ColliderShape::Box; }
  const geom::Obb& WorldBox() const;
  const geom::Capsule& WorldCapsule() const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // Internal: called when the transform or the shape changed.
  void MarkMoved();
  void RefreshGeometry() const;

  // Broad-phase bookkeeping, owned by Physics.
  struct GridSpan {
    int x0 = 0, y0 = 0, z0 = 0, x1 = -1, y1 = -1, z1 = -1;
    bool huge = false;
  };
  GridSpan gridSpan;
  // Where this collider sits in each cell of its span (span order), so
  // leaving the grid needs neither a cell look-up nor a search of the cell.
  struct GridSlot {
    GridCell* cell;
    uint64_t key;
    uint32_t index;
  };
  std::vector<GridSlot> gridSlots;
  bool inMovedList = false;
  size_t movedIndex = 0;  // its slot in the world's moved list while inMovedList
  uint32_t queryStamp = 0;
  uint32_t id = 0;
  int allIndex = -1;  // slot in the world's list, for O(1) removal
  bool registeredMoving = false;

 protected:
  virtual void BuildWorld() const = 0;
  mutable geom::Obb box_;
  mutable geom::Capsule capsule_;
  mutable Bounds bounds_;
  mutable bool geometryDirty_ = true;

 private:
  bool isTrigger_ = false;
  Vec3 center_{0.0f};
  bool registered_ = false;
  bool listening_ = false;
};

class BoxCollider : public Collider {
 public:
  ColliderShape shape() const override { return ColliderShape::Box; }
  const Vec3& size() const { return size_; }
  void SetSize(const Vec3& s);

 protected:
  void BuildWorld() const override;

 private:
  Vec3 size_{1.0f};
};

class SphereCollider : public Collider {
 public:
  ColliderShape shape() const override { return ColliderShape::Sphere; }
  float radius() const { return radius_; }
  void SetRadius(float r);

 protected:
  void BuildWorld() const override;

 private:
  float radius_ = 0.5f;
};

class CapsuleCollider : public Collider {
 public:
  ColliderShape shape() const override { return ColliderShape::Capsule; }
  float radius() const { return radius_; }
  float height() const { return height_; }
  int direction() const { return direction_; }  // 0 x, 1 y, 2 z
  void SetRadius(float r);
  void SetHeight(float h);
  void SetDirection(int axis);

 protected:
  void BuildWorld() const override;

 private:
  float radius_ = 0.5f;
  float height_ = 2.0f;
  int direction_ = 1;
};

// Marks a subtree as moving; kinematic only (the game moves things itself).
class Rigidbody : public Component {
 public:
  Rigidbody() { SetTicks(false, false); }
  bool isKinematic = true;
  bool useGravity = false;
};

}  // namespace engine
