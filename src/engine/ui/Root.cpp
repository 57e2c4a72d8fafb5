/*
 * Keeps a list of enabled roots per engine, converts between screen pixels and UI units, builds
 * the draw order and routes touches. Collect turns the node tree into nested blocks and Flatten
 * sorts them into the list DrawList returns; TouchAreaAt reads that list backwards, so what is
 * drawn on top is touched first. Update follows each finger through a Press record from first
 * sight to its end, and OnDisable lets go of those still open. Enabling and disabling both raise
 * the change counter by which Anchor knows whether its remembered Root still holds.
 */
#include "engine/ui/Root.h"
#include "engine/SessionStatics.h"

#include "engine/Engine.h"
#include "engine/ui/Anchor.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/TouchArea.h"

#include <algorithm>
#include <climits>

namespace engine::ui {

float Root::dragThreshold = 30.0f;
namespace {
const bool kResetStatics = ResetWithEachEngine([] { Root::dragThreshold = 30.0f; });
}  // namespace

namespace {
// One list per engine, so the front end never scans the scene for roots.
struct LiveRoots {
  std::vector<Root*> roots;
  const Root* modal = nullptr;
  uint64_t changes = 0;
};
}  // namespace

const std::vector<Root*>& Root::Live(Engine& engine) { return engine.Service<LiveRoots>().roots; }

uint64_t Root::LiveChanges(Engine& engine) { return engine.Service<LiveRoots>().changes; }

void Root::SetModal(Engine& engine, const Root* modal) { engine.Service<LiveRoots>().modal = modal; }

void Root::OnEnable() {
  LiveRoots& live = engine().Service<LiveRoots>();
  if (std::find(live.roots.begin(), live.roots.end(), this) == live.roots.end()) live.roots.push_back(this);
  ++live.changes;
}

// The smaller scale wins, so at least manualMinWidth units fit across. With a height of 720 and a
// minimum width of 1280, a 1000 by 720 screen gives min(1, 0.78125), and 1000 / 0.78125 is 1280
// units. The floor of one pixel keeps the scale above zero, as the conversions divide by it.
float Root::pixelsPerUnit() const {
  const Screen& s = engine().screen();
  float byHeight = manualHeight > 0.0f ? static_cast<float>(std::max(1, s.height)) / manualHeight : 1.0f;
  if (manualMinWidth <= 0.0f) return byHeight;
  return std::min(byHeight, static_cast<float>(std::max(1, s.width)) / manualMinWidth);
}

Vec2 Root::sizeInUnits() const {
  const Screen& s = engine().screen();
  return Vec2(static_cast<float>(s.width), static_cast<float>(s.height)) / pixelsPerUnit();
}

// The middle of the screen is the origin of UI space, hence the half size taken off before
// scaling.
Vec2 Root::ScreenToUi(Vec2 px) const {
  const Screen& s = engine().screen();
  return (px - Vec2(static_cast<float>(s.width), static_cast<float>(s.height)) * 0.5f) / pixelsPerUnit();
}

Vec2 Root::UiToScreen(Vec2 u) const {
  const Screen& s = engine().screen();
  return u * pixelsPerUnit() + Vec2(static_cast<float>(s.width), static_cast<float>(s.height)) * 0.5f;
}

namespace {

// Drawing order is a painter's order over panels: a panel is one layer
// among its siblings' widgets (placed by its depth), drawn as a block: its
// background, then its own content sorted by depth, then tree order. So a
// popup panel of depth 100 covers a screen, and a button's background panel
// inside the popup sits where its depth says, not under the whole popup.
struct Item {
  int depth, order;
  DrawEntry entry;              // a widget (entry.widget set) ...
  std::vector<Item> children;   // ... or a panel's block
  bool block = false;
};

// Alpha and clip are passed by value, so what a node adds reaches its own subtree and not its
// siblings. The running order number settles ties between equal depths.
void Collect(const Transform* t, float alpha, bool clipped, Rect clip, std::vector<Item>& out, int& order) {
  const GameObject* go = t->gameObject();
  if (!go->activeSelf()) return;
  std::vector<Widget*> widgets;
  go->GetComponents(widgets);
  std::vector<Item>* target = &out;
  for (Widget* w : widgets) {
    if (!w->enabled()) continue;
    alpha *= w->alpha;
    if (w->kind() == WidgetKind::Panel) {
      target->push_back({w->depth, order++, {}, {}, true});
      // The pointer stays valid because, for the rest of this call, nothing more is added to the
      // list that holds this block.
      target = &target->back().children;
      // INT_MIN sorts the background ahead of the panel's content. It is added before the panel's
      // own clip takes effect, so only clips from further out apply to it.
      if (alpha > 0.001f) target->push_back({INT_MIN, order++, {w, alpha, clipped, clip}, {}, false});
      if (static_cast<Panel*>(w)->clip) {
        Rect r = w->RootRect();
        clip = clipped ? clip.Intersect(r) : r;
        clipped = true;
      }
    } else if (alpha > 0.001f) {
      target->push_back({w->depth, order++, {w, alpha, clipped, clip}, {}, false});
    }
  }
  // Children of a node that has faded out are not visited, so they are neither drawn nor
  // touchable.
  if (alpha <= 0.001f) return;
  for (const Transform* c : t->children()) Collect(c, alpha, clipped, clip, *target, order);
}

void Flatten(std::vector<Item>& items, std::vector<DrawEntry>& out) {
  std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
    if (a.depth != b.depth) return a.depth < b.depth;
    return a.order < b.order;
  });
  for (Item& i : items) {
    if (i.block)
      Flatten(i.children, out);
    else
      out.push_back(i.entry);
  }
}

}  // namespace

std::vector<DrawEntry> Root::DrawList() const {
  std::vector<Item> items;
  int order = 0;
  if (gameObject()->activeInHierarchy())
    for (const Transform* c : transform()->children()) Collect(c, 1.0f, false, {}, items, order);
  std::vector<DrawEntry> out;
  Flatten(items, out);
  return out;
}

TouchArea* Root::TouchAreaAt(Vec2 p) const {
  std::vector<DrawEntry> list = DrawList();
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    auto* area = dynamic_cast<TouchArea*>(it->widget);
    // Widgets that are not touch areas are passed over, so a picture drawn on top does not block
    // the button beneath it.
    if (!area || !area->interactable) continue;
    if (it->clipped && !it->clip.Contains(p)) continue;
    if (area->ContainsRootPoint(p)) return area;
  }
  return nullptr;
}

bool Root::IsOverTouchArea(Vec2 pixels) const { return TouchAreaAt(ScreenToUi(pixels)) != nullptr; }

void Root::ApplyAnchors() {
  for (Anchor* a : gameObject()->GetComponentsInChildren<Anchor>(false)) a->Apply();
}

// Compares addresses without ever reading through c, so it can be asked about a component that may
// already be destroyed.
bool Root::StillHere(const Component* c) const {
  if (!c) return false;
  for (const Component* x : gameObject()->GetComponentsInChildren<Component>(true))
    if (x == c) return true;
  return false;
}

bool Root::TakesTouches() const {
  const Root* modal = engine().Service<LiveRoots>().modal;
  return inputEnabled && (!modal || modal == this);
}

void Root::Update() {
  if (!TakesTouches()) return;
  const float ppu = pixelsPerUnit();
  for (const Touch& t : engine().input().touches()) {
    auto it = std::find_if(presses_.begin(), presses_.end(), [&](const Press& p) { return p.finger == t.fingerId; });
    // A tap quicker than a frame arrives already ended: press and release it.
    if (it == presses_.end() && (t.phase == TouchPhase::Began || t.phase == TouchPhase::Ended)) {
      Vec2 p = ScreenToUi(t.position);
      TouchArea* area = TouchAreaAt(p);
      ScrollView* scroll = area ? area->gameObject()->GetComponentInParent<ScrollView>() : nullptr;
      // A press outside any scroll view's touch area can still scroll: the last shown view under
      // the finger is taken.
      if (!scroll)
        for (ScrollView* s : gameObject()->GetComponentsInChildren<ScrollView>(false))
          if (s->IsShown() && s->ContainsRootPoint(p)) scroll = s;
      presses_.push_back({t.fingerId, area, scroll, t.position, t.position, false});
      if (area) {
        area->Press();
        if (area->WantsDrag()) area->DragTo(p);
      }
      it = presses_.end() - 1;
      // A touch that began is done for this frame; one first seen as ended goes on to the release
      // below.
      if (t.phase == TouchPhase::Began) continue;
    }
    if (it == presses_.end()) continue;
    Press& pr = *it;
    // Press, drag and release calls may have removed nodes since the last frame, so both pointers
    // are checked before use.
    if (pr.area && !StillHere(pr.area)) pr.area = nullptr;
    if (pr.scroll && !StillHere(pr.scroll)) pr.scroll = nullptr;
    Vec2 p = ScreenToUi(t.position);
    if (t.position != pr.last) {
      if (pr.area && pr.area->WantsDrag()) {
        pr.area->DragTo(p);
      } else if (!pr.dragging && pr.scroll && glm::length(t.position - pr.start) > dragThreshold) {
        // The finger is scrolling, not tapping: the button lets go.
        pr.dragging = true;
        if (pr.area) pr.area->Cancel();
        pr.area = nullptr;
        pr.scroll->BeginDrag();
        // The first drag covers the whole way from the start, so the content catches up with the
        // finger: 40 pixels at 2 pixels per unit move it 20 units. Later drags pass just the step
        // since the last position.
        pr.scroll->Drag((t.position - pr.start) / ppu);
      } else if (pr.dragging && pr.scroll) {
        pr.scroll->Drag((t.position - pr.last) / ppu);
      }
      pr.last = t.position;
    }
    if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
      // The argument is true only when the touch ended normally with the finger still over the
      // area; a cancelled touch or one that slid off gives false.
      if (pr.area) pr.area->Release(t.phase == TouchPhase::Ended && pr.area->ContainsRootPoint(p));
      if (pr.dragging && pr.scroll) pr.scroll->EndDrag();
      presses_.erase(it);
    }
  }
  // A touch that vanished without an end (input cleared) lets go too.
  std::erase_if(presses_, [&](Press& pr) {
    for (const Touch& t : engine().input().touches())
      if (t.fingerId == pr.finger) return false;
    if (pr.area && StillHere(pr.area)) pr.area->Cancel();
    if (pr.dragging && pr.scroll && StillHere(pr.scroll)) pr.scroll->EndDrag();
    return true;
  });
}

// Leaves the live list, and gives up the modal role so that the other roots take touches again.
// Open presses are cancelled here because Update may not run again to finish them.
void Root::OnDisable() {
  std::erase(engine().Service<LiveRoots>().roots, this);
  ++engine().Service<LiveRoots>().changes;
  if (engine().Service<LiveRoots>().modal == this) engine().Service<LiveRoots>().modal = nullptr;
  for (Press& pr : presses_) {
    if (pr.area && StillHere(pr.area)) pr.area->Cancel();
    if (pr.dragging && pr.scroll && StillHere(pr.scroll)) pr.scroll->EndDrag();
  }
  presses_.clear();
}

}  // namespace engine::ui
