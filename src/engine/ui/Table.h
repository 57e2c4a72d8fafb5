// Lays its active children out in a grid, ordered by their names ("000",
// "001", ... keep the order rows were made in), top to bottom.
#pragma once

#include "engine/ui/Widget.h"

namespace engine::ui {

class Table : public Widget {
 public:
  Table() { SetTicks(false, true); }
  int columns = 1;           // 0: one row, as wide as needed
  Vec2 padding{0.0f, 0.0f};  // around each cell
  bool sorted = true;        // by name; false keeps the sibling order
  bool hideInactive = true;
  bool repositionNow = true; // lay out at the end of this frame

  // Lays the children out at once.
  void Reposition();
  // The children in layout order.
  std::vector<Transform*> OrderedChildren() const;
  void LateUpdate() override;
};

}  // namespace engine::ui
