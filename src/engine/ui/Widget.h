// The UI kit's nodes. A UI node is an ordinary scene object under a Root:
// its Transform holds position (x, y in UI units), scale and rotation about
// z; a Widget on it adds a size, a pivot, a colour, an alpha that multiplies
// down the tree and a depth. What a widget shows comes from its subclass
// (Label, Sprite, Panel); the front end draws, the game only sets state.
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

#include <string>
#include <vector>

namespace engine::ui {

class Root;
class Panel;

enum class Pivot { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };
// The pivot as a fraction of the size from the bottom-left corner.
Vec2 PivotFraction(Pivot p);
bool PivotFromName(const std::string& name, Pivot& out);

struct Rect {
  Vec2 min{0.0f}, max{0.0f};
  Vec2 Size() const { return max - min; }
  Vec2 Center() const { return (min + max) * 0.5f; }
  bool Contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
  bool Empty() const { return max.x <= min.x || max.y <= min.y; }
  Rect Intersect(const Rect& o) const;
  void Encapsulate(const Rect& o);
};

// What the front end draws for a widget.
enum class WidgetKind { None, Panel, Label, Sprite };

class Widget : public Component {
 public:
  Widget() { SetTicks(false, false); }

  Vec2 size{100.0f, 100.0f};  // UI units
  Pivot pivot = Pivot::Center;
  Color color{1.0f, 1.0f, 1.0f, 1.0f};
  float alpha = 1.0f;  // multiplies into every widget below
  int depth = 0;       // larger draws later, within its panel

  virtual WidgetKind kind() const { return WidgetKind::None; }

  // Local position helpers (the transform's x and y).
  Vec2 position() const;
  void SetPosition(Vec2 p);
  void SetScale(float s);

  // The widget's rectangle in its own space, from its size and pivot.
  Rect LocalRect() const;
  // From this widget's space to its root's space (identity when root-less).
  Mat4 ToRoot() const;
  // Its rectangle's bounding box in root space.
  Rect RootRect() const;
  bool ContainsRootPoint(Vec2 p) const;
  // Own alpha times every ancestor widget's.
  float FinalAlpha() const;
  // Active, enabled and not faded out.
  bool IsShown() const;
  Root* root() const;
  // The nearest Panel above (or on) this object, or null.
  Panel* panel() const;

  // The deepest depth among this object's widgets and all below it.
  static int HighestDepth(const GameObject& go);
  // Adds delta to the depth of every widget on and below go (popups raised above a screen).
  static void AddDepth(GameObject& go, int delta);
};

// A group with its own depth (its widgets draw above those of lower panels),
// an optional clip to its rectangle and an optional rounded background.
class Panel : public Widget {
 public:
  Panel() { color = {1.0f, 1.0f, 1.0f, 0.0f}; }
  WidgetKind kind() const override { return WidgetKind::Panel; }
  bool clip = false;            // children are cut to the panel's rectangle
  float cornerRadius = 12.0f;   // of the background
  Color borderColor{0.0f, 0.0f, 0.0f, 0.0f};
  float borderWidth = 0.0f;
};

// The union of the rectangles of every shown widget on and below go, in
// go's own space (for tables and scroll views).
Rect CalculateBounds(const GameObject& go, bool includeSelf = true);

}  // namespace engine::ui
