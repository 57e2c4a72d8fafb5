// A kinematic capsule that moves by sweeps: Move(displacement) advances in
// small steps, pushes out of solid colliders, slides along them, climbs
// ledges up to stepOffset and reports what it touched. The capsule stays
// upright whatever the object's rotation.
#pragma once

#include "engine/physics/Collider.h"

#include <vector>

namespace engine {

class CharacterController;

enum class CollisionFlags : unsigned { None = 0, Sides = 1, Above = 2, Below = 4 };
inline CollisionFlags operator|(CollisionFlags a, CollisionFlags b) {
  return static_cast<CollisionFlags>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
inline bool HasFlag(CollisionFlags set, CollisionFlags f) {
  return (static_cast<unsigned>(set) & static_cast<unsigned>(f)) != 0;
}

struct ControllerColliderHit {
  CharacterController* controller = nullptr;
  Collider* collider = nullptr;
  GameObject* gameObject = nullptr;
  Vec3 point{0.0f};
  Vec3 normal{0.0f};
  Vec3 moveDirection{0.0f};
  float moveLength = 0.0f;
};

class CharacterController : public Collider {
 public:
  ColliderShape shape() const override { return ColliderShape::Capsule; }

  float radius() const { return radius_; }
  float height() const { return height_; }
  void SetRadius(float r);
  void SetHeight(float h);
  float stepOffset = 0.3f;
  float skinWidth = 0.08f;
  float slopeLimit = 45.0f;  // degrees; steeper contacts count as sides
  float minMoveDistance = 0.0f;

  // Moves by the displacement; does nothing while disabled. Every solid
  // touched is reported once per move to OnControllerColliderHit of the
  // components on this object.
  CollisionFlags Move(const Vec3& displacement);
  bool isGrounded() const { return grounded_; }
  CollisionFlags collisionFlags() const { return flags_; }
  Vec3 velocity() const { return velocity_; }

  bool IsMoving() const override { return true; }

 protected:
  void BuildWorld() const override;

 private:
  struct Contact {
    Collider* collider;
    Vec3 point;
    Vec3 normal;
  };
  Vec3 Resolve(Vec3 pos, CollisionFlags& flags, std::vector<Contact>& hits, const Vec3& moveDir);

  float radius_ = 0.5f;
  float height_ = 2.0f;
  bool grounded_ = false;
  CollisionFlags flags_ = CollisionFlags::None;
  Vec3 velocity_{0.0f};
  std::vector<Collider*> candidates_;
};

}  // namespace engine
