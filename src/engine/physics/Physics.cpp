#include "engine/physics/Physics.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/IndexedList.h"
#include "engine/physics/Collider.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Spans wider than this many cells per axis go to the always-checked list.
constexpr int kHugeSpan = 24;

bool PairLess(const std::pair<Collider*, Collider*>& x, const std::pair<Collider*, Collider*>& y) {
  if (x.first->id != y.first->id) return x.first->id < y.first->id;
  return x.second->id < y.second->id;
}

std::pair<Collider*, Collider*> MakePair(Collider* a, Collider* b) {
  return a->id < b->id ? std::make_pair(a, b) : std::make_pair(b, a);
}

bool Usable(const Collider* c) { return c->registered() && c->isActiveAndEnabled(); }

}  // namespace

Transform* RaycastHit::transform() const { return collider ? collider->transform() : nullptr; }

Physics::Physics(Engine& engine) : engine_(engine) {}

Physics::~Physics() = default;

Physics::Key Physics::CellKey(int x, int y, int z) {
  auto u = [](int v) { return static_cast<uint64_t>(static_cast<uint32_t>(v + (1 << 20)) & 0x1FFFFFu); };
  return (u(x) << 42) | (u(y) << 21) | u(z);
}

int Physics::CellCoord(float v) {
  float c = std::floor(v / kCellSize);
  return static_cast<int>(std::clamp(c, -1000000.0f, 1000000.0f));
}

void Physics::Register(Collider* c) {
  if (c->allIndex >= 0) return;
  if (c->id == 0) c->id = nextId_++;
  IndexedInsert(all_, c, c->allIndex);
  c->registeredMoving = c->IsMoving();
  if (c->registeredMoving) moving_.push_back(c);
  c->RefreshGeometry();
  Insert(c);
}

void Physics::Unregister(Collider* c) {
  if (c->allIndex < 0) return;
  // Swap-remove: track pieces enable and disable hundreds of colliders at once.
  IndexedErase(all_, c->allIndex, [](Collider* x) -> int& { return x->allIndex; });
  if (c->registeredMoving) std::erase(moving_, c);
  c->registeredMoving = false;
  // A hole instead of an erase: a piece moved and then switched off would
  // otherwise shift the list once for each of its colliders.
  if (c->inMovedList) moved_[c->movedIndex] = nullptr;
  c->inMovedList = false;
  Remove(c);
  // Exits first, so a handler that re-enables the collider sees a clean state.
  std::vector<std::pair<Collider*, Collider*>> ended;
  for (auto& p : contacts_)
    if (p.first == c || p.second == c) ended.push_back(p);
  std::erase_if(contacts_, [c](const auto& p) { return p.first == c || p.second == c; });
  for (auto& p : ended) RaiseExit(p.first, p.second);
}

void Physics::MarkMoved(Collider* c) {
  if (c->inMovedList) return;
  c->inMovedList = true;
  c->movedIndex = moved_.size();
  moved_.push_back(c);
}

void Physics::FlushMoved() {
  for (Collider* c : moved_) {
    if (!c) continue;
    c->inMovedList = false;
    Remove(c);
    c->RefreshGeometry();
    Insert(c);
  }
  moved_.clear();
}

void Physics::Insert(Collider* c) {
  Bounds b = c->bounds();
  Vec3 mn = b.Min(), mx = b.Max();
  Collider::GridSpan s;
  s.x0 = CellCoord(mn.x);
  s.y0 = CellCoord(mn.y);
  s.z0 = CellCoord(mn.z);
  s.x1 = CellCoord(mx.x);
  s.y1 = CellCoord(mx.y);
  s.z1 = CellCoord(mx.z);
  if (s.x1 - s.x0 > kHugeSpan || s.y1 - s.y0 > kHugeSpan || s.z1 - s.z0 > kHugeSpan) {
    s.huge = true;
    huge_.push_back(c);
  } else {
    c->gridSlots.clear();
    for (int x = s.x0; x <= s.x1; ++x)
      for (int y = s.y0; y <= s.y1; ++y)
        for (int z = s.z0; z <= s.z1; ++z) {
          Key key = CellKey(x, y, z);
          Cell& cell = grid_[key];
          c->gridSlots.push_back({&cell, key, static_cast<uint32_t>(cell.items.size())});
          cell.items.push_back({c, static_cast<uint32_t>(c->gridSlots.size() - 1)});
        }
  }
  c->gridSpan = s;
}

void Physics::Remove(Collider* c) {
  Collider::GridSpan& s = c->gridSpan;
  if (s.huge) {
    std::erase(huge_, c);
  } else {
    // The last item of the cell takes the leaver's place: the order a query
    // meets a cell's colliders in (and so which of two equally near hits a
    // ray reports) depends on it.
    for (const Collider::GridSlot& g : c->gridSlots) {
      auto& items = g.cell->items;
      GridCell::Item last = items.back();
      items[g.index] = last;
      last.collider->gridSlots[last.slot].index = g.index;
      items.pop_back();
      if (items.empty()) emptied_.push_back(g.key);
    }
    c->gridSlots.clear();
  }
  s = Collider::GridSpan{};
}

template <typename Fn>
void Physics::ForEachCandidate(const Bounds& box, Fn&& fn) {
  uint32_t stamp = ++stamp_;
  Vec3 mn = box.Min(), mx = box.Max();
  int x0 = CellCoord(mn.x), y0 = CellCoord(mn.y), z0 = CellCoord(mn.z);
  int x1 = CellCoord(mx.x), y1 = CellCoord(mx.y), z1 = CellCoord(mx.z);
  auto visit = [&](Collider* c) {
    if (c->queryStamp == stamp) return;
    c->queryStamp = stamp;
    if (c->bounds().Intersects(box)) fn(c);
  };
  if ((int64_t(x1) - x0 + 1) * (int64_t(y1) - y0 + 1) * (int64_t(z1) - z0 + 1) > 4096) {
    for (Collider* c : all_) visit(c);  // a query larger than the grid is worth: scan
    return;
  }
  for (int x = x0; x <= x1; ++x)
    for (int y = y0; y <= y1; ++y)
      for (int z = z0; z <= z1; ++z) {
        auto it = grid_.find(CellKey(x, y, z));
        if (it == grid_.end()) continue;
        // Copy-free: visit() never changes the grid.
        for (const GridCell::Item& item : it->second.items) visit(item.collider);
      }
  for (Collider* c : huge_) visit(c);
}

void Physics::QueryBounds(const Bounds& box, std::vector<Collider*>& out, QueryTriggers triggers, int layerMask) {
  FlushMoved();
  ForEachCandidate(box, [&](Collider* c) {
    if (!Usable(c)) return;
    if (triggers == QueryTriggers::Ignore && c->isTrigger()) return;
    if (!(layerMask & (1 << (c->gameObject()->layer() & 31)))) return;
    out.push_back(c);
  });
}

bool Physics::Overlap(const Collider* a, const Collider* b) {
  if (a->IsBoxLike() && b->IsBoxLike()) return geom::ObbObb(a->WorldBox(), b->WorldBox());
  if (a->IsBoxLike()) return geom::CapsuleObb(b->WorldCapsule(), a->WorldBox());
  if (b->IsBoxLike()) return geom::CapsuleObb(a->WorldCapsule(), b->WorldBox());
  return geom::CapsuleCapsule(a->WorldCapsule(), b->WorldCapsule());
}

bool Physics::CheckCapsule(const Vec3& a, const Vec3& b, float radius, int layerMask, QueryTriggers triggers) {
  geom::Capsule cap{a, b, radius};
  std::vector<Collider*> found;
  QueryBounds(cap.Aabb(), found, triggers, layerMask);
  for (Collider* c : found) {
    bool hit = c->IsBoxLike() ? geom::CapsuleObb(cap, c->WorldBox()) : geom::CapsuleCapsule(cap, c->WorldCapsule());
    if (hit) return true;
  }
  return false;
}

void Physics::DropEmptiedCells() {
  // A removed track piece empties its cells by the hundred, and the next
  // run lays pieces in the same cells again: emptied cells are kept a little
  // while (a few each step) instead of freed and made again at once.
  size_t n = std::min(emptied_.size(), kCellsDroppedPerStep);
  for (size_t i = 0; i < n; ++i) {
    Key key = emptied_.back();
    emptied_.pop_back();
    auto it = grid_.find(key);
    if (it != grid_.end() && it->second.items.empty()) grid_.erase(it);
  }
}

void Physics::Step() {
  DropEmptiedCells();
  FlushMoved();
  scratch_.clear();
  // Copy: a collider may move while we look (nothing here moves one, but stay safe).
  std::vector<Collider*> movers = moving_;
  for (Collider* m : movers) {
    if (!Usable(m)) continue;
    Rigidbody* rbM = m->attachedRigidbody();
    ForEachCandidate(m->bounds(), [&](Collider* o) {
      if (o == m || !Usable(o)) return;
      if (!m->isTrigger() && !o->isTrigger()) return;
      if (!LayersCollide(m->gameObject()->layer(), o->gameObject()->layer())) return;
      // The shapes first: finding the other's body asks every object above it.
      if (!Overlap(m, o)) return;
      if (rbM && o->attachedRigidbody() == rbM) return;  // parts of one body
      scratch_.push_back(MakePair(m, o));
    });
  }
  std::sort(scratch_.begin(), scratch_.end(), PairLess);
  scratch_.erase(std::unique(scratch_.begin(), scratch_.end()), scratch_.end());

  std::vector<std::pair<Collider*, Collider*>> exits, enters;
  std::set_difference(contacts_.begin(), contacts_.end(), scratch_.begin(), scratch_.end(), std::back_inserter(exits),
                      PairLess);
  std::set_difference(scratch_.begin(), scratch_.end(), contacts_.begin(), contacts_.end(), std::back_inserter(enters),
                      PairLess);
  contacts_.swap(scratch_);
  for (auto& p : exits) RaiseExit(p.first, p.second);
  for (auto& p : enters) {
    // An earlier handler of this frame may have disabled either side.
    if (!InContact(p.first, p.second)) continue;
    RaiseEnter(p.first, p.second);
  }
}

bool Physics::InContact(const Collider* a, const Collider* b) const {
  for (auto& p : contacts_)
    if ((p.first == a && p.second == b) || (p.first == b && p.second == a)) return true;
  return false;
}

void Physics::RaiseEnter(Collider* a, Collider* b) {
  auto deliver = [](Collider* self, Collider* other) {
    std::vector<Component*> comps;
    for (auto& c : self->gameObject()->components()) comps.push_back(c.get());
    for (Component* c : comps)
      if (c->isActiveAndEnabled()) c->OnTriggerEnter(other);
  };
  deliver(a, b);
  deliver(b, a);
}

void Physics::RaiseExit(Collider* a, Collider* b) {
  auto deliver = [](Collider* self, Collider* other) {
    std::vector<Component*> comps;
    for (auto& c : self->gameObject()->components()) comps.push_back(c.get());
    // Exits reach disabled components too: they learn the contact is over.
    for (Component* c : comps) c->OnTriggerExit(other);
  };
  deliver(a, b);
  deliver(b, a);
}

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance, int layerMask,
                      QueryTriggers triggers) {
  Vec3 dir = Normalize(direction);
  if (glm::dot(dir, dir) < 0.5f) return false;
  if (!std::isfinite(maxDistance)) maxDistance = 100000.0f;
  FlushMoved();
  bool found = false;
  float best = maxDistance;
  auto test = [&](Collider* c) {
    if (!Usable(c)) return;
    if (triggers == QueryTriggers::Ignore && c->isTrigger()) return;
    if (!(layerMask & (1 << (c->gameObject()->layer() & 31)))) return;
    float d;
    Vec3 n;
    bool h = c->IsBoxLike() ? geom::RayObb(origin, dir, c->WorldBox(), best, d, n)
                            : geom::RayCapsule(origin, dir, c->WorldCapsule(), best, d, n);
    if (h && d <= best) {
      best = d;
      hit.collider = c;
      hit.distance = d;
      hit.point = origin + dir * d;
      hit.normal = n;
      found = true;
    }
  };
  // Walk the ray in chunks of a few cells so a long ray only visits its own cells.
  float step = kCellSize * 4.0f;
  for (float t0 = 0.0f; t0 < best; t0 += step) {
    float t1 = std::min(best, t0 + step);
    Vec3 p0 = origin + dir * t0, p1 = origin + dir * t1;
    Bounds seg = Bounds::FromMinMax(glm::min(p0, p1), glm::max(p0, p1));
    ForEachCandidate(seg, test);
  }
  return found;
}

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
  if (a < 0 || a > 31 || b < 0 || b > 31) return;
  if (ignore) {
    ignoreMatrix_[a] |= 1u << b;
    ignoreMatrix_[b] |= 1u << a;
  } else {
    ignoreMatrix_[a] &= ~(1u << b);
    ignoreMatrix_[b] &= ~(1u << a);
  }
}

bool Physics::GetIgnoreLayerCollision(int a, int b) const {
  if (a < 0 || a > 31 || b < 0 || b > 31) return false;
  return (ignoreMatrix_[a] >> b) & 1u;
}

}  // namespace engine
