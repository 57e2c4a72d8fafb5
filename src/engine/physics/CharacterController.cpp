/*
 * Moves an upright capsule through the physics world without forces. Move cuts the displacement
 * into short steps and after each calls Resolve, which pushes the position out of nearby solids
 * and gathers flags and contacts across all steps. The transform is written once at the end, then
 * the flags, grounded state and velocity, and only then are the contacts reported, so handlers see
 * the finished move.
 */
#include "engine/physics/CharacterController.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/physics/Physics.h"

#include <cmath>

namespace engine {

void CharacterController::SetRadius(float r) {
  radius_ = std::max(0.01f, r);
  MarkMoved();
}

void CharacterController::SetHeight(float h) {
  height_ = std::max(0.0f, h);
  MarkMoved();
}

void CharacterController::BuildWorld() const {
  const Transform* t = transform();
  Vec3 c = t->position() + t->rotation() * center();
  // Height includes both round caps: with height 2 and radius 0.5 the core reaches 0.5 each way. A
  // height under twice the radius leaves a sphere.
  float halfSeg = std::max(0.0f, height_ * 0.5f - radius_);
  capsule_.a = c - kUp * halfSeg;
  capsule_.b = c + kUp * halfSeg;
  capsule_.radius = radius_;
}

Vec3 CharacterController::Resolve(Vec3 pos, CollisionFlags& flags, std::vector<Contact>& hits, const Vec3& moveDir) {
  Physics& physics = engine().physics();
  const Transform* t = transform();
  Vec3 offset = t->rotation() * center();
  float halfSeg = std::max(0.0f, height_ * 0.5f - radius_);
  float minGroundY = std::cos(slopeLimit * kDeg2Rad);
  int myLayer = gameObject()->layer();

  // Leaving one solid may press the capsule into another, so up to four passes run, ending early
  // once a pass shifts nothing.
  for (int iter = 0; iter < 4; ++iter) {
    Vec3 c = pos + offset;
    Vec3 a = c - kUp * halfSeg, b = c + kUp * halfSeg;
    // The search is widened by the skin, so ground just below the capsule is found without
    // overlap.
    Bounds query = geom::Capsule{a, b, radius_ + skinWidth}.Aabb();
    candidates_.clear();
    physics.QueryBounds(query, candidates_, QueryTriggers::Ignore);
    bool pushed = false;
    for (Collider* other : candidates_) {
      if (other == this || other->transform()->IsChildOf(t)) continue;
      if (!physics.LayersCollide(myLayer, other->gameObject()->layer())) continue;
      Vec3 onSeg, onOther;
      float dist;
      Vec3 normal;
      if (other->IsBoxLike()) {
        const geom::Obb& box = other->WorldBox();
        geom::ClosestPair cp = geom::SegmentObb(a, b, box);
        onSeg = cp.onFirst;
        onOther = cp.onSecond;
        dist = cp.distance;
        if (dist > 1e-4f) {
          normal = (onSeg - onOther) / dist;
        } else {
          // The core segment is inside the box: leave through the nearest face.
          Vec3 l = box.ToLocal(onSeg);
          int axis = 0;
          float best = kInfinity;
          for (int i = 0; i < 3; ++i) {
            float pen = box.half[i] - std::fabs(l[i]);
            if (pen < best) {
              best = pen;
              axis = i;
            }
          }
          float sign = l[axis] >= 0.0f ? 1.0f : -1.0f;
          normal = box.axis[axis] * sign;
          // With a depth of 0.2 and radius 0.5, penetration below becomes 0.7, enough to bring the
          // whole capsule out.
          dist = -best;  // negative: depth inside
        }
      } else {
        const geom::Capsule& cap = other->WorldCapsule();
        geom::ClosestPair cp = geom::SegmentSegment(a, b, cap.a, cap.b);
        Vec3 d = cp.onFirst - cp.onSecond;
        float len = glm::length(d);
        // When the two cores meet there is no direction between them, so up is chosen.
        normal = len > 1e-4f ? d / len : kUp;
        onSeg = cp.onFirst;
        onOther = cp.onSecond + normal * cap.radius;
        dist = len - cap.radius;
      }
      if (dist >= radius_ + skinWidth) continue;

      CollisionFlags kind;
      // At the default 45 degree limit a normal needs y of at least about 0.707 to count as
      // ground.
      if (normal.y >= minGroundY) {
        kind = CollisionFlags::Below;
      } else if (normal.y <= -0.5f) {
        kind = CollisionFlags::Above;
      } else {
        kind = CollisionFlags::Sides;
      }

      float penetration = radius_ - dist;
      if (kind == CollisionFlags::Sides && penetration > 0.0f) {
        // A low ledge is climbed instead of blocking.
        float footY = pos.y + offset.y - height_ * 0.5f;
        float top = other->bounds().Max().y;
        float rise = top - footY;
        if (rise > 0.0f && rise <= stepOffset && (moveDir.x != 0.0f || moveDir.z != 0.0f)) {
          // With the foot at 0, a top at 0.2 and stepOffset 0.3, the capsule rises by 0.201;
          // pushed then asks for another pass at the new height.
          pos.y += rise + 1e-3f;
          kind = CollisionFlags::Below;
          penetration = 0.0f;
          pushed = true;
        }
      }
      flags = flags | kind;
      bool known = false;
      // A collider keeps the first contact found in the move, though later ones still add their
      // flags.
      for (const Contact& h : hits) known = known || h.collider == other;
      if (!known) hits.push_back({other, onOther, normal});
      // A contact within the skin only sets flags; real overlap also moves the capsule. Pushing
      // along the normal alone leaves the motion along the surface, which makes it slide.
      if (penetration > 0.0f) {
        pos += normal * penetration;
        pushed = true;
        c = pos + offset;
        a = c - kUp * halfSeg;
        b = c + kUp * halfSeg;
      }
    }
    if (!pushed) break;
  }
  return pos;
}

CollisionFlags CharacterController::Move(const Vec3& displacement) {
  if (!isActiveAndEnabled()) return CollisionFlags::None;
  float len = glm::length(displacement);
  // Too short a move leaves the position alone and returns the previous move's flags.
  if (len < minMoveDistance) return flags_;
  Vec3 start = transform()->position();
  Vec3 pos = start;
  CollisionFlags flags = CollisionFlags::None;
  std::vector<Contact> hits;
  Vec3 dir = len > 0.0f ? displacement / len : kZero;
  // Steps are at most half a radius, so thin solids are not jumped over: length 1 at radius 0.5
  // gives 4. Beyond 64 steps they grow longer. Zero length still gets one step, which resolves
  // overlaps.
  int steps = std::clamp(static_cast<int>(std::ceil(len / (radius_ * 0.5f))), 1, 64);
  Vec3 stepMove = displacement / static_cast<float>(steps);
  for (int i = 0; i < steps; ++i) {
    pos += stepMove;
    pos = Resolve(pos, flags, hits, dir);
  }
  transform()->SetPosition(pos);
  flags_ = flags;
  grounded_ = HasFlag(flags, CollisionFlags::Below);
  float dt = engine().time().deltaTime();
  // Measured from the distance really covered, pushes included; zero while game time stands still.
  velocity_ = dt > 0.0f ? (pos - start) / dt : kZero;
  for (const Contact& h : hits) {
    if (!h.collider->registered()) continue;  // an earlier handler disabled it
    ControllerColliderHit hit;
    hit.controller = this;
    hit.collider = h.collider;
    hit.gameObject = h.collider->gameObject();
    hit.point = h.point;
    hit.normal = h.normal;
    hit.moveDirection = dir;
    hit.moveLength = len;
    // Handlers are called from a copied list, so a component one of them adds is not called for
    // this hit.
    std::vector<Component*> comps;
    for (auto& c : gameObject()->components()) comps.push_back(c.get());
    for (Component* c : comps)
      if (c->isActiveAndEnabled()) c->OnControllerColliderHit(hit);
  }
  return flags;
}

}  // namespace engine
