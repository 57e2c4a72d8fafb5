/*
 * Works out where widgets lie, how visible they are and in what depth order they stand. A widget's
 * rectangle follows from size and pivot in its own space; matrices carry it to root space for
 * bounding boxes, or carry a point the opposite way for hit tests. Alpha is gathered by walking up
 * the parents, while depth and bounds are gathered by walking down the children. Nothing is cached
 * here, so results follow the current transforms and fields.
 */
#include "engine/ui/Widget.h"

#include "engine/GameObject.h"
#include "engine/ui/Label.h"
#include "engine/ui/Root.h"

#include <cctype>

namespace engine::ui {

// Fractions count from the bottom-left with y pointing up, so the top pivots have y = 1.
Vec2 PivotFraction(Pivot p) {
  switch (p) {
    case Pivot::TopLeft: return {0.0f, 1.0f};
    case Pivot::Top: return {0.5f, 1.0f};
    case Pivot::TopRight: return {1.0f, 1.0f};
    case Pivot::Left: return {0.0f, 0.5f};
    case Pivot::Center: return {0.5f, 0.5f};
    case Pivot::Right: return {1.0f, 0.5f};
    case Pivot::BottomLeft: return {0.0f, 0.0f};
    case Pivot::Bottom: return {0.5f, 0.0f};
    case Pivot::BottomRight: return {1.0f, 0.0f};
  }
  return {0.5f, 0.5f};
}

bool PivotFromName(const std::string& name, Pivot& out) {
  // Lowered first, so "TopLeft" matches "topleft"; an unknown name leaves out untouched.
  std::string n;
  for (char c : name) n += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  static const std::pair<const char*, Pivot> kNames[] = {
      {"topleft", Pivot::TopLeft},       {"top", Pivot::Top},       {"topright", Pivot::TopRight},
      {"left", Pivot::Left},             {"center", Pivot::Center}, {"right", Pivot::Right},
      {"bottomleft", Pivot::BottomLeft}, {"bottom", Pivot::Bottom}, {"bottomright", Pivot::BottomRight},
  };
  for (const auto& [k, v] : kNames)
    if (n == k) {
      out = v;
      return true;
    }
  return false;
}

Rect Rect::Intersect(const Rect& o) const {
  Rect r{glm::max(min, o.min), glm::min(max, o.max)};
  // Rectangles that do not overlap would give a max below min; collapsing to a point keeps Size
  // from going negative.
  if (r.Empty()) r.max = r.min;
  return r;
}

void Rect::Encapsulate(const Rect& o) {
  min = glm::min(min, o.min);
  max = glm::max(max, o.max);
}

Vec2 Widget::position() const { return Vec2(transform()->localPosition()); }

// Keeps the present z, since p only carries x and y.
void Widget::SetPosition(Vec2 p) { transform()->SetLocalPosition({p.x, p.y, transform()->localPosition().z}); }

void Widget::SetScale(float s) { transform()->SetLocalScale({s, s, 1.0f}); }

Rect Widget::LocalRect() const {
  Vec2 f = PivotFraction(pivot);
  // Puts the pivot at the origin: a 100 by 100 widget with pivot TopLeft spans (0, -100) to (100,
  // 0).
  Vec2 mn = -size * f;
  return {mn, mn + size};
}

Mat4 Widget::ToRoot() const {
  const Root* r = root();
  const Mat4& world = transform()->localToWorldMatrix();
  if (!r) return world;
  return r->transform()->worldToLocalMatrix() * world;
}

Rect Widget::RootRect() const {
  Rect l = LocalRect();
  Mat4 m = ToRoot();
  // Starts inside out, so the first corner sets both limits. All four corners are needed because
  // under rotation any of them can be the outermost.
  Rect out{Vec2(kMaxFloat), Vec2(-kMaxFloat)};
  for (Vec2 c : {l.min, l.max, Vec2(l.min.x, l.max.y), Vec2(l.max.x, l.min.y)}) {
    Vec2 p(m * Vec4(c, 0.0f, 1.0f));
    out.min = glm::min(out.min, p);
    out.max = glm::max(out.max, p);
  }
  return out;
}

bool Widget::ContainsRootPoint(Vec2 p) const {
  // Exact for rotated widgets: take the point into the widget's own space.
  Mat4 inv = glm::inverse(ToRoot());
  Vec2 local(inv * Vec4(p, 0.0f, 1.0f));
  return LocalRect().Contains(local);
}

float Widget::FinalAlpha() const {
  float a = 1.0f;
  for (const Transform* t = transform(); t; t = t->parent()) {
    if (const Widget* w = t->gameObject()->GetComponent<Widget>()) a *= w->alpha;
    // Checked after the multiplication, so a widget on the root's own object still counts, but
    // nothing above it does.
    if (t->gameObject()->GetComponent<Root>()) break;
  }
  return a;
}

bool Widget::IsShown() const { return isActiveAndEnabled() && FinalAlpha() > 0.001f; }

Root* Widget::root() const { return gameObject()->GetComponentInParent<Root>(true); }

Panel* Widget::panel() const { return gameObject()->GetComponentInParent<Panel>(true); }

int Widget::HighestDepth(const GameObject& go) {
  // The lowest int marks that no widget was found, which yields 0, while a tree with only negative
  // depths still reports its true highest. Inactive widgets count too.
  int best = std::numeric_limits<int>::min();
  for (const Widget* w : go.GetComponentsInChildren<Widget>(true)) best = std::max(best, w->depth);
  return best == std::numeric_limits<int>::min() ? 0 : best;
}

void Widget::AddDepth(GameObject& go, int delta) {
  // One delta for the whole tree keeps the widgets' order among themselves.
  for (Widget* w : go.GetComponentsInChildren<Widget>(true)) w->depth += delta;
}

Rect CalculateBounds(const GameObject& go, bool includeSelf) {
  Rect out{Vec2(kMaxFloat), Vec2(-kMaxFloat)};
  bool any = false;
  // Measuring in go's own space makes the result independent of where go itself is placed or how
  // it is scaled.
  Mat4 toGo = go.transform()->worldToLocalMatrix();
  for (const Widget* w : go.GetComponentsInChildren<Widget>(false)) {
    if (!includeSelf && w->gameObject() == &go) continue;
    if (!w->enabled()) continue;
    // A label's size follows its text only once it has been laid out.
    if (auto* label = dynamic_cast<const Label*>(w)) const_cast<Label*>(label)->printedSize();
    // Must be read after the label call above, as the rectangle is built from size.
    Rect l = w->LocalRect();
    if (l.Size() == Vec2(0.0f)) continue;  // a group without an extent
    Mat4 m = toGo * w->transform()->localToWorldMatrix();
    for (Vec2 c : {l.min, l.max, Vec2(l.min.x, l.max.y), Vec2(l.max.x, l.min.y)}) {
      Vec2 p(m * Vec4(c, 0.0f, 1.0f));
      out.min = glm::min(out.min, p);
      out.max = glm::max(out.max, p);
    }
    any = true;
  }
  // With nothing measured, out is still inside out, so an empty rectangle at the origin is
  // returned instead.
  if (!any) return {};
  return out;
}

}  // namespace engine::ui
