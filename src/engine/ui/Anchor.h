// Keeps a node at a screen edge or corner of its Root whatever the window's
// shape: each frame the node's position becomes that point plus an offset.
#pragma once

#include "engine/Component.h"
#include "engine/ui/Widget.h"

#include <cstdint>

namespace engine::ui {

class Root;

class Anchor : public Component {
 public:
  Anchor() { SetTicks(false, true); }
  Pivot side = Pivot::Center;  // which point of the screen
  Vec2 offset{0.0f};           // UI units from that point (y up)
  // Places the node now (the Root also does it before each draw).
  void Apply();
  void LateUpdate() override { Apply(); }

 private:
  // The nearest Root above. Finding it asks every component of every node
  // above whether it is a Root, each frame for every anchor; so a live root
  // is remembered until the live roots change or the node leaves it.
  Root* FindRoot();
  Root* root_ = nullptr;
  const Transform* rootTransform_ = nullptr;
  uint64_t rootChanges_ = 0;
};

}  // namespace engine::ui
