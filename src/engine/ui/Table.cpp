/*
 * Places the children in a grid by moving their local positions. Reposition orders them, measures
 * each one's bounds, takes the widest cell of a column and the tallest of a row, then walks the
 * cells from the table's origin rightward and downward. It runs at once when called, or in
 * LateUpdate while repositionNow is set.
 */
#include "engine/ui/Table.h"

#include "engine/GameObject.h"

#include <algorithm>

namespace engine::ui {

std::vector<Transform*> Table::OrderedChildren() const {
  std::vector<Transform*> out;
  for (Transform* c : transform()->children())
    if (!hideInactive || c->gameObject()->activeSelf()) out.push_back(c);
  // Names compare as text, so "10" comes before "2"; equal names keep their sibling order.
  if (sorted)
    std::stable_sort(out.begin(), out.end(),
                     [](Transform* a, Transform* b) { return a->gameObject()->name() < b->gameObject()->name(); });
  return out;
}

void Table::Reposition() {
  repositionNow = false;
  std::vector<Transform*> kids = OrderedChildren();
  if (kids.empty()) return;
  // Measure every cell in its own space, then place cells so their top-left
  // corners follow each other: columns left to right, rows downward.
  std::vector<Rect> bounds;
  bounds.reserve(kids.size());
  for (Transform* t : kids) {
    Rect b = CalculateBounds(*t->gameObject());
    Vec3 s = t->localScale();
    bounds.push_back({b.min * Vec2(s), b.max * Vec2(s)});
  }
  const size_t cols = columns <= 0 ? kids.size() : static_cast<size_t>(columns);
  std::vector<float> colWidth(cols, 0.0f);
  // Rounds up: 7 children in 3 columns give (7 + 2) / 3 = 3 rows.
  std::vector<float> rowHeight((kids.size() + cols - 1) / cols, 0.0f);
  for (size_t i = 0; i < kids.size(); ++i) {
    Vec2 sz = bounds[i].Size();
    colWidth[i % cols] = std::max(colWidth[i % cols], sz.x);
    rowHeight[i / cols] = std::max(rowHeight[i / cols], sz.y);
  }
  float y = 0.0f;
  for (size_t row = 0; row < rowHeight.size(); ++row) {
    float x = 0.0f;
    for (size_t col = 0; col < cols; ++col) {
      size_t i = row * cols + col;
      if (i >= kids.size()) break;
      float left = x + padding.x, top = y - padding.y;
      Vec3 p = kids[i]->localPosition();
      // Subtracting the measured edge lines the cell up whatever its pivot.
      p.x = left - bounds[i].min.x;
      p.y = top - bounds[i].max.y;
      kids[i]->SetLocalPosition(p);
      x += colWidth[col] + 2.0f * padding.x;
    }
    y -= rowHeight[row] + 2.0f * padding.y;
  }
}

void Table::LateUpdate() {
  if (repositionNow) Reposition();
}

}  // namespace engine::ui
