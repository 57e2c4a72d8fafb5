#include "engine/ui/Anchor.h"

#include "engine/GameObject.h"
#include "engine/ui/Root.h"

namespace engine::ui {

void Anchor::Apply() {
  Root* root = gameObject()->GetComponentInParent<Root>(true);
  if (!root) return;
  Vec2 half = root->sizeInUnits() * 0.5f;
  Vec2 f = PivotFraction(side);
  Vec2 inRoot = Vec2(-half.x, -half.y) + f * half * 2.0f + offset;
  Vec3 world = root->transform()->TransformPoint({inRoot.x, inRoot.y, 0.0f});
  Transform* parent = transform()->parent();
  Vec3 local = parent ? parent->InverseTransformPoint(world) : world;
  transform()->SetLocalPosition({local.x, local.y, transform()->localPosition().z});
}

}  // namespace engine::ui
