// Keeps a node at a screen edge or corner of its Root whatever the window's
// shape: each frame the node's position becomes that point plus an offset.
#pragma once

#include "engine/Component.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

class Anchor : public Component {
 public:
  Anchor() { SetTicks(false, true); }
  Pivot side = Pivot::Center;  // which point of the screen
  Vec2 offset{0.0f};           // UI units from that point (y up)
  // Places the node now (the Root also does it before each draw).
  void Apply();
  void LateUpdate() override { Apply(); }
};

}  // namespace engine::ui
