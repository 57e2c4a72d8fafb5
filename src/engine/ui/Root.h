// The top of a UI tree. It maps screen pixels to UI units (the screen's
// height is manualHeight units, or its width manualMinWidth when that is
// the tighter, the origin is the screen's centre, y up),
// orders widgets for drawing, and turns the frame's touches into presses,
// clicks and scroll drags on its widgets.
#pragma once

#include "engine/Component.h"
#include "engine/ui/Widget.h"

#include <cstdint>
#include <vector>

namespace engine::ui {

class TouchArea;
class ScrollView;

struct DrawEntry {
  Widget* widget = nullptr;
  float alpha = 1.0f;  // the widget's final alpha
  bool clipped = false;
  Rect clip;           // root space, when clipped
};

class Root : public Component {
 public:
  Root() { SetTicks(true, false); }

  float manualHeight = 720.0f;
  // On a screen narrower than this many units at manualHeight (a phone held
  // upright), the width decides instead: the screen is this wide and taller
  // than manualHeight, so nothing laid out for it runs off the sides. 0: off.
  float manualMinWidth = 0.0f;
  bool inputEnabled = true;
  int sortOrder = 0;  // roots draw in this order, lowest first
  // Pixels a touch must travel before it counts as a drag rather than a tap.
  static float dragThreshold;

  float pixelsPerUnit() const;
  Vec2 sizeInUnits() const;
  Vec2 ScreenToUi(Vec2 pixels) const;  // pixels: origin bottom-left
  Vec2 UiToScreen(Vec2 units) const;

  // Shown widgets back to front. Siblings go by depth, then tree order; a
  // panel and everything below it form one layer placed by the panel's
  // depth, its own background first.
  std::vector<DrawEntry> DrawList() const;
  // The topmost shown, interactable touch area under a root-space point.
  TouchArea* TouchAreaAt(Vec2 rootPoint) const;
  // Whether a screen point is over one of this root's touch areas.
  bool IsOverTouchArea(Vec2 pixels) const;
  void ApplyAnchors();

  void Update() override;
  void OnEnable() override;
  void OnDisable() override;
  // The roots enabled on active objects, for the front end to draw.
  static const std::vector<Root*>& Live(Engine& engine);
  // Counts every root that joined or left the live list: what a remembered
  // root is checked against.
  static uint64_t LiveChanges(Engine& engine);
  // While set, only that root takes touches (a full-screen advertisement);
  // null gives them back to every root.
  static void SetModal(Engine& engine, const Root* modal);
  // Whether this root takes touches now (enabled for input, and no other root is modal).
  bool TakesTouches() const;

 private:
  struct Press {
    int finger;
    TouchArea* area;
    ScrollView* scroll;
    Vec2 start, last;  // pixels
    bool dragging;
  };
  bool StillHere(const Component* c) const;
  std::vector<Press> presses_;
};

}  // namespace engine::ui
