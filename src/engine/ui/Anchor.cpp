/*
 * Works out where a chosen point of the Root's visible area lies and moves the node there: Apply
 * gets the Root from FindRoot, then carries the point from the Root's space through world space
 * into the parent's space, leaving the node's own z alone.
 */
#include "engine/ui/Anchor.h"

#include "engine/GameObject.h"
#include "engine/ui/Root.h"

#include <algorithm>

namespace engine::ui {

Root* Anchor::FindRoot() {
  const uint64_t changes = Root::LiveChanges(engine());
  if (root_ && changes == rootChanges_)
    for (const Transform* t = transform(); t; t = t->parent())
      if (t == rootTransform_) return root_;
  Root* root = gameObject()->GetComponentInParent<Root>(true);
  // A root not live may be destroyed without a change being counted.
  const std::vector<Root*>& live = Root::Live(engine());
  const bool keep = root && std::find(live.begin(), live.end(), root) != live.end();
  root_ = keep ? root : nullptr;
  rootTransform_ = keep ? root->transform() : nullptr;
  rootChanges_ = changes;
  return root;
}

void Anchor::Apply() {
  Root* root = FindRoot();
  if (!root) return;
  Vec2 half = root->sizeInUnits() * 0.5f;
  Vec2 f = PivotFraction(side);
  // In an 800 by 600 area a fraction of (1, 0.5) gives (-400, -300) + (800, 300) = (400, 0).
  Vec2 inRoot = Vec2(-half.x, -half.y) + f * half * 2.0f + offset;
  Vec3 world = root->transform()->TransformPoint({inRoot.x, inRoot.y, 0.0f});
  Transform* parent = transform()->parent();
  Vec3 local = parent ? parent->InverseTransformPoint(world) : world;
  transform()->SetLocalPosition({local.x, local.y, transform()->localPosition().z});
}

}  // namespace engine::ui
