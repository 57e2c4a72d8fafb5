// A picture by name. Until art exists the front end paints a recognisable
// icon for every name (coins, gems, shields, arrows...) and a lettered badge
// for names it does not know, so a sprite always shows something.
#pragma once

#include "engine/ui/Widget.h"

namespace engine::ui {

enum class FillType { None, Horizontal, Vertical, Radial };

class Sprite : public Widget {
 public:
  WidgetKind kind() const override { return WidgetKind::Sprite; }
  std::string spriteName;
  // A filled sprite shows only fillAmount of itself (meters and timers).
  FillType fill = FillType::None;
  float fillAmount = 1.0f;
  bool invertFill = false;  // fill from the right, top or counter-clockwise
  bool flipX = false;
};

}  // namespace engine::ui
