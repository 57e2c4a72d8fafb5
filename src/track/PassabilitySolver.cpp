/*
 * Decides whether a track piece can be run through in each layout its randomizing components can
 * produce. Walker turns the colliders into fixed items plus groups of alternatives, and for each
 * speed BuildGrid and Mark lay out which combinations of step, lateral place and vertical state
 * are blocked. Back then walks from the exit towards the entrance, keeping the states that still
 * have a way out. Check joins these parts, handles turns and jetpack landings, and collects the
 * reasons for a refusal.
 */
#include "track/PassabilitySolver.h"

#include "engine/GameObject.h"
#include "engine/physics/Collider.h"
#include "track/Mirror.h"
#include "track/MovingTrain.h"
#include "track/PieceAuthoring.h"
#include "track/PiecePath.h"
#include "track/Randomizer.h"
#include "track/SelectorOffset.h"
#include "track/SpawnUpgrade.h"
#include "track/TrackPiece.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <sstream>

using engine::Vec3;
using engine::geom::Obb;

namespace {

constexpr int kDefaultLayer = 0;
constexpr int kKeepOnHelmetLayer = 10;
constexpr int kJumpPhases = 40;     // steps of one jump: equal-time steps make every speed alike
// Bounds the layouts held for one object or cluster. Reaching it sets a capped flag, which Check
// turns into a problem at the end, since layouts beyond the limit were not examined.
constexpr size_t kProductCap = 4096;
const std::set<std::string> kDeadlyTriggers = {"fall", "fallIntoWater", "fallInMine", "fire"};

enum class ItemKind { Deadly, Ground, NoJump };

// A body that moves with the runner's distance (a moving train): where it
// stands is a closed form of where the runner is, so each step places it.
struct Motion {
  bool moving = false;
  MovingTrain::Direction direction = MovingTrain::Direction::vertical;
  Vec3 spot{0.0f}, forward{0.0f, 0.0f, 1.0f}, right{1.0f, 0.0f, 0.0f};
  float speed = 1.0f;
  bool willStop = false;
  float stopDistance = 0.0f;
  // The body's shift along the train's own forward for a runner at r.
  float Offset(const Vec3& r) const {
    float d = MovingTrain::RemainingDistance(direction, willStop, stopDistance, spot, r, forward, right);
    // With speed 1 and the runner 100 short of the spot, the body is shifted 100 and stands 200
    // away. A stopping train is held at 0 once its remaining distance runs out.
    return willStop && d <= 0.0f ? 0.0f : d * speed;
  }
};

struct Item {
  Obb box;
  ItemKind kind;
  // Half the box's diagonal, the radius of a sphere around it; the loops use it to discard distant
  // items cheaply.
  float radius;
  std::string name;
  Motion motion;
  // The box where it stands for a runner at r.
  Obb At(const Vec3& r) const {
    if (!motion.moving) return box;
    Obb b = box;
    b.center += motion.forward * motion.Offset(r);
    return b;
  }
};
using Alt = std::vector<Item>;

// One object whose laying is random, with one Alt for each way it can turn out. An empty Alt is a
// valid outcome: nothing there affects the runner.
struct Group {
  std::vector<Alt> alts;
  std::string name;
};

// ---------------------------------------------------------------------------
// What the piece can be laid as

bool Classify(const engine::Collider* c, ItemKind& kind) {
  const engine::GameObject* go = c->gameObject();
  int layer = go->layer();
  if (layer == kKeepOnHelmetLayer) return false;
  if (c->isTrigger()) {
    // Tested before the layer, so an underpass trigger counts even on the default layer, where
    // other triggers are ignored.
    if (go->tag() == "Underpass") {
      kind = ItemKind::NoJump;
      return true;
    }
    if (layer == kDefaultLayer) return false;  // bookkeeping and grounding triggers
    if (kDeadlyTriggers.count(go->name())) {
      kind = ItemKind::Deadly;
      return true;
    }
    return false;  // other triggers only end a shield
  }
  // Solid colliders on the default layer can be stood on; on the remaining layers they are deadly.
  kind = layer == kDefaultLayer ? ItemKind::Ground : ItemKind::Deadly;
  return true;
}

// The collider's box in piece space, computed from its transform (a collider
// that never woke keeps no up-to-date world geometry).
Obb LocalBox(const engine::Collider* c, const engine::Transform* piece, const Vec3& offset) {
  const engine::Transform* t = c->gameObject()->transform();
  Vec3 scale = glm::abs(t->lossyScale());
  Vec3 half(0.5f);
  switch (c->shape()) {
    case engine::ColliderShape::Box: half = static_cast<const engine::BoxCollider*>(c)->size() * 0.5f * scale; break;
    case engine::ColliderShape::Sphere: {
      // A sphere is replaced by the cube around it, using the largest scale factor, so the box is
      // never smaller than the sphere.
      float r = static_cast<const engine::SphereCollider*>(c)->radius() * std::max({scale.x, scale.y, scale.z});
      half = Vec3(r);
      break;
    }
    case engine::ColliderShape::Capsule: {
      auto* k = static_cast<const engine::CapsuleCollider*>(c);
      half = Vec3(k->radius()) * std::max({scale.x, scale.y, scale.z});
      // With radius 1, height 6 and unit scale, a capsule along y gets half sizes 1, 3, 1. The max
      // keeps a capsule shorter than its diameter from becoming thinner than its radius.
      half[k->direction()] = std::max(k->radius(), k->height() * 0.5f) * scale[k->direction()];
      break;
    }
  }
  Obb b;
  // The offset is added after the change into piece space, so selector and mirror shifts must be
  // given in piece axes, as AxisX provides them.
  b.center = piece->InverseTransformPoint(t->TransformPoint(c->center())) + offset;
  const Vec3 units[3] = {engine::kRight, engine::kUp, engine::kForward};
  for (int i = 0; i < 3; ++i) b.axis[i] = piece->InverseTransformDirection(t->TransformDirection(units[i]));
  b.half = half;
  return b;
}

struct Walker {
  const engine::Transform* piece;
  std::vector<std::string>& problems;
  bool capped = false;

  void AddItems(const engine::GameObject* g, const Vec3& offset, Alt& out) const {
    std::vector<engine::Collider*> cols;
    g->GetComponents(cols);
    // A moving train's body is its first child; its box is taken at the
    // train's spot, wherever a run left the body.
    Motion motion;
    Vec3 shift(0.0f);
    const engine::Transform* parent = g->transform()->parent();
    if (const MovingTrain* t = parent ? parent->gameObject()->GetComponent<MovingTrain>() : nullptr;
        t && parent->childCount() > 0 && parent->GetChild(0) == g->transform()) {
      motion.moving = true;
      motion.direction = t->direction;
      motion.spot = piece->InverseTransformPoint(parent->position()) + offset;
      motion.forward = piece->InverseTransformDirection(parent->forward());
      motion.right = piece->InverseTransformDirection(parent->right());
      motion.speed = t->speed;
      motion.willStop = t->willStop;
      motion.stopDistance = t->stopDistance;
      // Cancels the body's present local position, for instance the -200 in y that MovingTrain's
      // Awake gives it, so that the box sits at the spot and Motion alone moves it.
      shift = -piece->InverseTransformDirection(parent->TransformDirection(g->transform()->localPosition()));
    }
    for (const engine::Collider* c : cols) {
      ItemKind kind;
      if (!Classify(c, kind)) continue;
      Item it{LocalBox(c, piece, offset + shift), kind, 0.0f, g->name(), motion};
      it.radius = glm::length(it.box.half);
      out.push_back(std::move(it));
    }
  }

  Vec3 AxisX(const engine::Transform* t) const { return piece->InverseTransformDirection(t->right()); }

  // Pairs each layout of a with each of b: 3 and 2 give 6. An empty list on either side gives an
  // empty result, so "nothing here" has to be passed as one empty Alt.
  std::vector<Alt> Product(const std::vector<Alt>& a, const std::vector<Alt>& b) {
    std::vector<Alt> out;
    for (const Alt& x : a)
      for (const Alt& y : b) {
        if (out.size() >= kProductCap) {
          capped = true;
          return out;
        }
        Alt z = x;
        z.insert(z.end(), y.begin(), y.end());
        out.push_back(std::move(z));
      }
    return out;
  }

  // Every way the subtree of g can be laid, as in the laying's randomizer pass.
  std::vector<Alt> Enumerate(const engine::GameObject* g, const Vec3& offset) {
    // Returns one empty layout rather than no layouts, which would wipe out the parent's product.
    if (g->GetComponent<SpawnUpgrade>()) return {Alt{}};  // only pickups appear there
    std::vector<Vec3> selector{Vec3(0.0f)};
    if (const SelectorOffset* sel = g->GetComponent<SelectorOffset>()) {
      selector.clear();
      const engine::Transform* parent = g->transform()->parent();
      Vec3 ax = parent ? AxisX(parent) : engine::kRight;
      float x = g->transform()->localPosition().x;
      // Each shift is measured from the authored x, so the object ends on the lane itself. One
      // standing at x = 5 moves by -kLaneOffset - 5 for the left lane.
      if (sel->randomOffsets.left) selector.push_back(ax * (-SelectorOffset::kLaneOffset - x));
      if (sel->randomOffsets.mid) selector.push_back(ax * (0.0f - x));
      if (sel->randomOffsets.right) selector.push_back(ax * (SelectorOffset::kLaneOffset - x));
      // With no lane enabled the object stays where it was authored; an empty list would drop its
      // layouts altogether.
      if (selector.empty()) selector.push_back(Vec3(0.0f));
    }
    const Mirror* mirror = g->GetComponent<Mirror>();
    const Randomizer* randomizer = g->GetComponent<Randomizer>();
    std::vector<Alt> result;
    for (const Vec3& so : selector) {
      Vec3 off = offset + so;
      Alt own;
      AddItems(g, off, own);
      // Both outcomes of the mirror's draw are listed, since either can be laid.
      std::vector<int> signs = mirror ? std::vector<int>{1, -1} : std::vector<int>{1};
      for (int sign : signs) {
        auto childOffset = [&](const engine::Transform* c) {
          if (!mirror || sign > 0) return off;
          const auto& cached = mirror->cached();
          // Flip moves just the cached children, so any other object keeps its place here as well.
          if (std::find(cached.begin(), cached.end(), c) == cached.end()) return off;
          // A child at x = 3 ends at -3, a shift of -6 along the mirror's own x axis.
          return off + AxisX(g->transform()) * (-2.0f * c->localPosition().x);
        };
        std::vector<Alt> sub;
        // A randomizer lays one candidate, so the candidates' layouts are added up, while the
        // children of other objects are present together and multiply. Two randomizers with 3
        // plain children each give 3 layouts apiece and 9 under a common plain parent.
        if (randomizer) {
          std::vector<const engine::GameObject*> candidates;
          if (auto* one = dynamic_cast<const RandomizerOne*>(randomizer)) {
            for (const engine::Transform* c : one->transform()->children()) candidates.push_back(c->gameObject());
          } else if (auto* target = dynamic_cast<const RandomizerTarget*>(randomizer)) {
            for (const engine::GameObject* t : target->Targets)
              if (t) candidates.push_back(t);
          } else if (auto* hold = dynamic_cast<const RandomizerHold*>(randomizer)) {
            for (const engine::GameObject* c : hold->children)
              if (c) candidates.push_back(c);
          }
          if (candidates.empty()) sub.push_back(Alt{});
          for (const engine::GameObject* c : candidates)
            for (Alt& a : Enumerate(c, childOffset(c->transform()))) sub.push_back(std::move(a));
        } else {
          // The product needs this one empty layout to start from.
          sub.push_back(Alt{});
          for (const engine::Transform* c : g->transform()->children())
            sub = Product(sub, Enumerate(c->gameObject(), childOffset(c)));
        }
        for (Alt& a : sub) {
          // The object's own colliders are there whichever child is drawn, so they go into each
          // layout.
          a.insert(a.begin(), own.begin(), own.end());
          result.push_back(std::move(a));
          if (result.size() >= kProductCap) {
            capped = true;
            return result;
          }
        }
      }
    }
    return result;
  }

  bool IsDecision(const engine::GameObject* g) const {
    return g->GetComponent<SpawnUpgrade>() || g->GetComponent<SelectorOffset>() || g->GetComponent<Mirror>() ||
           g->GetComponent<Randomizer>();
  }

  // Splits the tree: objects that are always laid the same way go into base, and the first
  // decision met on a branch becomes a group. The descent ends there because Enumerate has already
  // covered that subtree.
  void Collect(const engine::GameObject* g, Alt& base, std::vector<Group>& groups) {
    if (g->GetComponent<SpawnUpgrade>()) return;
    if (IsDecision(g)) {
      Group group;
      group.name = g->name();
      group.alts = Enumerate(g, Vec3(0.0f));
      bool any = false;
      // A group whose layouts are all empty cannot affect the runner and would only multiply the
      // work.
      for (const Alt& a : group.alts) any = any || !a.empty();
      if (any) groups.push_back(std::move(group));
      return;
    }
    AddItems(g, Vec3(0.0f), base);
    for (const engine::Transform* c : g->transform()->children()) Collect(c->gameObject(), base, groups);
  }
};

// ---------------------------------------------------------------------------
// The step grid along one path at one speed

struct Vertical {
  // A vertical state is one bit of a 64-bit mask: bit 0 is standing, bits 1 to 39 are the airborne
  // phases and bits from 40 on are the roll.
  int jumpFirst = 1, jumpLast = kJumpPhases - 1;  // bits of the airborne phases
  int rollFirst = kJumpPhases, rollLast = kJumpPhases;
  int count = kJumpPhases + 1;
  std::vector<float> feet, top;
  uint64_t groundBits = 0;  // states that need ground: standing and rolling
  // What may cross from one piece into the next: standing, or the second
  // half of a roll (a roll that has just begun cannot be renewed soon, so
  // it is not a state a piece may hand on).
  uint64_t handOverBits = 0;

  // Sets bits a to b inclusive and gives 0 when a is above b; b must stay below 64.
  static uint64_t Range(int a, int b) {
    uint64_t m = 0;
    for (int i = a; i <= b; ++i) m |= uint64_t{1} << i;
    return m;
  }

  // The states at a step that lead to one of the states in next at the
  // following step. A jump starts from the ground or from a roll (the game
  // lets a rolling runner jump); a roll starts from the ground.
  uint64_t Pred(uint64_t next, bool jumpAllowed) const {
    // A jump is possible now if the first airborne phase is still good at the next step. The ban
    // applies to take-off, so a runner already in the air passes a no-jump stretch.
    bool jump = jumpAllowed && (next & (uint64_t{1} << jumpFirst));
    uint64_t p = 0;
    // An airborne phase can only advance to the next one; a jump cannot be cut short.
    p |= (next >> 1) & Range(jumpFirst, jumpLast - 1);
    // The last phase leads to standing alone, so a runner who lands spends a step on foot before
    // rolling or jumping again.
    if (next & 1) p |= uint64_t{1} << jumpLast;
    if (rollLast > rollFirst) p |= ((next >> 1) | (jump ? ~uint64_t{0} : 0)) & Range(rollFirst, rollLast - 1);
    // The end of a roll leads to standing or a jump but not straight into another roll.
    if ((next & 1) || jump) p |= uint64_t{1} << rollLast;
    if ((next & 1) || jump || (next & (uint64_t{1} << rollFirst))) p |= 1;
    return p;
  }
};

struct Grid {
  const PiecePath* path = nullptr;
  int steps = 0;
  float ds = 0.0f;
  int P = 1;     // steps of one lane change
  int lats = 3;  // settled lanes, then lane changes in progress
  std::vector<PathFrame> frames;
  std::vector<float> latX;
  // The lateral states that can follow each one at the next step.
  std::vector<std::vector<int>> succ;
  std::vector<uint64_t> blocked;  // steps x lats
  std::vector<uint8_t> noJump;

  // Dividing by steps - 1 puts the last step exactly on the end of the path.
  float S(int i) const { return path->length() * static_cast<float>(i) / static_cast<float>(steps - 1); }
  size_t At(int i, int lat) const { return static_cast<size_t>(i) * static_cast<size_t>(lats) + static_cast<size_t>(lat); }
};

void BuildGrid(Grid& g, const PiecePath& path, float ds, float laneChange) {
  g.path = &path;
  // Rounding up makes the real step no longer than the one asked for. A path of 100 with ds 3 gets
  // 34 intervals, 35 steps, and g.ds = 2.94.
  g.steps = std::max(2, static_cast<int>(std::ceil(path.length() / ds)) + 1);
  g.ds = path.length() / static_cast<float>(g.steps - 1);
  g.P = std::max(1, static_cast<int>(std::ceil(laneChange / g.ds)));
  // Three settled lanes plus P - 1 intermediate places for each of the four changes between
  // neighbouring lanes. With P = 7 that makes 3 + 4 * 6 = 27.
  g.lats = 3 + 4 * (g.P - 1);
  g.frames.resize(static_cast<size_t>(g.steps));
  for (int i = 0; i < g.steps; ++i) g.frames[static_cast<size_t>(i)] = path.At(g.S(i));
  const int from[4] = {0, 1, 1, 2}, to[4] = {1, 2, 0, 1};
  g.latX.assign(static_cast<size_t>(g.lats), 0.0f);
  g.succ.assign(static_cast<size_t>(g.lats), {});
  // Numbers the places of change d one after another behind the lanes: with P = 7, d = 1 and p = 2
  // give 3 + 6 + 1 = 10. p runs from 1 to P - 1.
  auto changeIndex = [&](int d, int p) { return 3 + d * (g.P - 1) + (p - 1); };
  for (int l = 0; l < 3; ++l) {
    g.latX[static_cast<size_t>(l)] = (static_cast<float>(l) - 1.0f) * kLaneSpacing;
    auto& s = g.succ[static_cast<size_t>(l)];
    // From a settled lane the runner may stay or begin a change; when P is 1 the change is
    // complete in a single step.
    s.push_back(l);
    for (int d = 0; d < 4; ++d) {
      if (from[d] != l) continue;
      s.push_back(g.P > 1 ? changeIndex(d, 1) : to[d]);
    }
  }
  for (int d = 0; d < 4; ++d)
    for (int p = 1; p < g.P; ++p) {
      int idx = changeIndex(d, p);
      float u = static_cast<float>(p) / static_cast<float>(g.P);
      g.latX[static_cast<size_t>(idx)] = (static_cast<float>(from[d]) - 1.0f + static_cast<float>(to[d] - from[d]) * u) * kLaneSpacing;
      // A change in progress has one successor, so once begun it is carried through to the other
      // lane.
      g.succ[static_cast<size_t>(idx)].push_back(p + 1 < g.P ? changeIndex(d, p + 1) : to[d]);
    }
}

// Marks what the given items do to the runner on steps [i0, i1].
// A box's reach from a path frame: along, to the right and up.
struct Reach {
  float sMin, sMax, lMin, lMax, hMin, hMax;
};
// Projects the eight corners onto the frame's forward and right and onto plain y. For a rotated
// box the result is the enclosing range, which can be larger than the box but never smaller.
Reach Extents(const Obb& box, const PathFrame& f) {
  Reach r{1e9f, -1e9f, 1e9f, -1e9f, 1e9f, -1e9f};
  for (int c = 0; c < 8; ++c) {
    Vec3 local((c & 1) ? box.half.x : -box.half.x, (c & 2) ? box.half.y : -box.half.y, (c & 4) ? box.half.z : -box.half.z);
    Vec3 d = box.ToWorld(local) - f.position;
    float s = glm::dot(d, f.forward), l = glm::dot(d, f.right);
    r.sMin = std::min(r.sMin, s);
    r.sMax = std::max(r.sMax, s);
    r.lMin = std::min(r.lMin, l);
    r.lMax = std::max(r.lMax, l);
    r.hMin = std::min(r.hMin, d.y);
    r.hMax = std::max(r.hMax, d.y);
  }
  return r;
}

// Adds the effect of items to steps i0 to i1, both included. Marks are only ORed in and never
// cleared, so a caller comparing alternatives has to restore the arrays between calls.
void Mark(Grid& g, const Vertical& v, const RunnerEnvelope& env, const Alt& items, const Alt& baseGround, int i0,
          int i1) {
  std::vector<const Item*> ground;
  for (const Item& it : baseGround) ground.push_back(&it);
  for (const Item& it : items)
    if (it.kind == ItemKind::Ground) ground.push_back(&it);
  // Half a step is added to the runner's half depth so that a thin box standing between two steps
  // is still caught by one of them.
  float reachS = env.halfDepth + g.ds * 0.5f;
  for (int i = i0; i <= i1; ++i) {
    const PathFrame& f = g.frames[static_cast<size_t>(i)];
    for (const Item& item : items) {
      if (item.kind == ItemKind::Ground) continue;
      const Obb box = item.At(f.position);
      if (glm::length(box.center - f.position) > item.radius + reachS + kTrackHalfWidth + env.halfWidth + 2.0f) continue;
      const auto [sMin, sMax, lMin, lMax, hMin, hMax] = Extents(box, f);
      if (sMax < -reachS || sMin > reachS) continue;
      if (item.kind == ItemKind::NoJump) {
        // A no-jump box counts where the runner's centre is inside it, with no allowance for the
        // body's width or depth.
        if (sMin <= 0.0f && sMax >= 0.0f)
          for (int lat = 0; lat < g.lats; ++lat) {
            float x = g.latX[static_cast<size_t>(lat)];
            if (x >= lMin && x <= lMax) g.noJump[g.At(i, lat)] = 1;
          }
        continue;
      }
      uint64_t mask = 0;
      // A state is hit when the span from feet to top overlaps the box's height range, its top
      // raised by the clearance. With a box from 0 to 10 and a clearance of 1, feet at 11 pass
      // over; a box starting at 8 lets a top of 8 pass under.
      for (int k = 0; k < v.count; ++k)
        if (v.feet[static_cast<size_t>(k)] < hMax + env.clearance && v.top[static_cast<size_t>(k)] > hMin)
          mask |= uint64_t{1} << k;
      if (!mask) continue;
      for (int lat = 0; lat < g.lats; ++lat) {
        float x = g.latX[static_cast<size_t>(lat)];
        if (lMax > x - env.halfWidth && lMin < x + env.halfWidth) g.blocked[g.At(i, lat)] |= mask;
      }
    }
    // Without a surface within 2.5 of the path height under the runner's centre, standing and
    // rolling are blocked. The airborne bits stay free, which is what makes a gap jumpable.
    for (int lat = 0; lat < g.lats; ++lat) {
      Vec3 p = f.position + f.right * g.latX[static_cast<size_t>(lat)];
      bool onGround = false;
      for (const Item* it : ground) {
        if (glm::length(it->box.center - p) > it->radius + 1.0f) continue;
        Vec3 l = it->box.ToLocal(p);
        if (std::fabs(l.x) > it->box.half.x + 0.01f || std::fabs(l.z) > it->box.half.z + 0.01f) continue;
        float topY = it->box.ToWorld(Vec3(l.x, it->box.half.y, l.z)).y;
        if (std::fabs(topY - p.y) <= 2.5f) {
          onGround = true;
          break;
        }
      }
      if (!onGround) g.blocked[g.At(i, lat)] |= v.groundBits;
    }
  }
}

using WSet = std::vector<uint64_t>;  // one vertical set per lateral state

// W at step a from W at step b, over the grid's current marks.
WSet Back(const Grid& g, const Vertical& v, int a, int b, WSet w, int* emptyAt) {
  WSet next(static_cast<size_t>(g.lats));
  // The set at step b is taken as given, so the caller must already have removed its blocked
  // states; the marks are applied from b - 1 down to a. If a is not below b, w comes back
  // unchanged.
  for (int i = b - 1; i >= a; --i) {
    bool any = false;
    for (int lat = 0; lat < g.lats; ++lat) {
      uint64_t acc = 0;
      bool jumpOk = !g.noJump[g.At(i, lat)];
      // Lateral and vertical moves are independent, so a runner can change lanes while jumping or
      // rolling. The jump ban is read at step i, where the take-off would happen.
      for (int s : g.succ[static_cast<size_t>(lat)]) acc |= v.Pred(w[static_cast<size_t>(s)], jumpOk);
      next[static_cast<size_t>(lat)] = acc & ~g.blocked[g.At(i, lat)];
      any = any || next[static_cast<size_t>(lat)];
    }
    w.swap(next);
    // An empty set stays empty on the way back, so the first step recorded, the one furthest along
    // the path, is where the way is lost.
    if (!any && emptyAt && *emptyAt < 0) *emptyAt = i;
  }
  return w;
}

// On the ground in a lane: standing, or rolling (a roll may run on into the next piece).
bool AnySettledGrounded(const WSet& w) { return (w[0] | w[1] | w[2]) & 1; }
// Looks at bit 0, standing, in the three settled lanes; lane changes in progress do not count.
bool AllSettledGrounded(const WSet& w) { return (w[0] & w[1] & w[2]) & 1; }

// The kind of turn sets the width of the obstacle-free zone and how many lanes and branches must
// lead on after it.
enum class ResetKind { None, Square, SquareJunction, SmoothTurn, Fork };

struct Cluster {
  int first = 0, last = 0;  // steps its alternatives touch
  std::vector<Alt> alts;
  std::string name;
};

std::string Fmt(float v) {
  std::ostringstream o;
  o << static_cast<int>(std::lround(v));
  return o.str();
}

// One path at one speed. The grid carries the marks of the fixed content, while the clusters'
// alternatives are marked temporarily as they are tried.
struct PathCheck {
  Grid grid;
  std::vector<Cluster> clusters;
  Alt baseGround;
};

// Which steps an alternative touches.
bool Touches(const Grid& g, const Alt& alt, const RunnerEnvelope& env, int& first, int& last) {
  // Starts as an inverted range, so an item list that touches nothing leaves last at -1 and yields
  // false.
  first = g.steps;
  last = -1;
  for (const Item& item : alt) {
    for (int i = 0; i < g.steps; ++i) {
      const PathFrame& f = g.frames[static_cast<size_t>(i)];
      // A moving item is placed afresh for each runner step, so the steps it touches can lie well
      // away from its spot.
      const Obb moved = item.At(f.position);
      if (glm::length(moved.center - f.position) > item.radius + env.halfDepth + g.ds + kTrackHalfWidth + env.halfWidth) continue;
      // Near enough to matter: count it (the marks decide exactly).
      float s = glm::dot(moved.center - f.position, f.forward);
      if (std::fabs(s) > item.radius + env.halfDepth + g.ds) continue;
      float l = glm::dot(moved.center - f.position, f.right);
      if (std::fabs(l) > item.radius + kTrackHalfWidth + env.halfWidth) continue;
      first = std::min(first, i);
      last = std::max(last, i);
    }
  }
  return last >= 0;
}

std::vector<Cluster> MakeClusters(const Grid& g, const std::vector<Group>& groups, const RunnerEnvelope& env,
                                  std::vector<std::string>& problems, bool& capped) {
  std::vector<Cluster> out;
  for (const Group& gr : groups) {
    Cluster c;
    c.name = gr.name;
    c.first = g.steps;
    c.last = -1;
    // The range covers all alternatives together, because the span chosen from it has to hold
    // whichever one is laid.
    for (const Alt& a : gr.alts) {
      int f, l;
      if (Touches(g, a, env, f, l)) {
        c.first = std::min(c.first, f);
        c.last = std::max(c.last, l);
      }
    }
    // Drops groups out of reach of this path, such as content beside the other branch of a
    // junction.
    if (c.last < 0) continue;
    c.alts = gr.alts;
    out.push_back(std::move(c));
  }
  // The merge below compares each cluster with the last merged one alone, which works only in
  // order of first step.
  std::sort(out.begin(), out.end(), [](const Cluster& a, const Cluster& b) { return a.first < b.first; });
  // Groups whose reach overlaps are decided together.
  std::vector<Cluster> merged;
  for (Cluster& c : out) {
    if (!merged.empty() && c.first <= merged.back().last) {
      Cluster& m = merged.back();
      std::vector<Alt> product;
      // Two overlapping groups with 3 and 4 layouts become one cluster with 12, so that their
      // obstacles are tested in combination.
      for (const Alt& x : m.alts)
        for (const Alt& y : c.alts) {
          if (product.size() >= kProductCap) {
            capped = true;
            break;
          }
          Alt z = x;
          z.insert(z.end(), y.begin(), y.end());
          product.push_back(std::move(z));
        }
      m.alts = std::move(product);
      m.last = std::max(m.last, c.last);
      m.name += "+" + c.name;
    } else {
      merged.push_back(std::move(c));
    }
  }
  (void)problems;
  return merged;
}

}  // namespace

// The flight's figures (the jetpack): its height above the track and how far
// before the landing stretch it ends.
constexpr float kFlyHeight = 95.0f;
constexpr float kFlightEndsBefore = 100.0f;

// Whether a runner with its feet at `feet` and lateral x at step i touches
// a deadly item.
bool FallMeets(const Grid& g, int i, const Alt& items, const RunnerEnvelope& env, float x, float feet) {
  const PathFrame& f = g.frames[static_cast<size_t>(i)];
  for (const Item& item : items) {
    // Ground and no-jump items do not matter here: the check covers just what the runner could hit
    // while coming down.
    if (item.kind != ItemKind::Deadly) continue;
    const Obb box = item.At(f.position);
    if (glm::length(box.center - f.position) > item.radius + env.halfDepth + kTrackHalfWidth + env.halfWidth + 2.0f) continue;
    const auto [sMin, sMax, lMin, lMax, hMin, hMax] = Extents(box, f);
    if (sMax < -env.halfDepth || sMin > env.halfDepth) continue;
    if (lMax <= x - env.halfWidth || lMin >= x + env.halfWidth) continue;
    if (feet < hMax + env.clearance && feet + env.standHeight > hMin) return true;
  }
  return false;
}

// The list needs at least one speed; without any, Check builds no grid and tests no way through.
PassabilitySolver::PassabilitySolver(RunnerEnvelope envelope, std::vector<float> speeds)
    : envelope_(envelope), speeds_(std::move(speeds)) {}

// Gathers the content once, then tests it speed by speed and stops after the first speed that
// fails. Structural faults, such as too few path points, return before any grid is built.
SolverResult PassabilitySolver::Check(const TrackPiece& piece) const {
  SolverResult result;
  const RunnerEnvelope& env = envelope_;
  auto problem = [&](const std::string& text) {
    result.passable = false;
    result.problems.push_back(text);
  };
  const engine::Transform* pt = piece.transform();

  // Paths in piece space.
  auto localPoints = [&](const std::vector<engine::Transform*>& locs) {
    std::vector<Vec3> v;
    for (const engine::Transform* t : locs) v.push_back(pt->InverseTransformPoint(t->position()));
    return v;
  };
  if (piece.PathLocations.size() < 2) {
    problem("the piece has fewer than two path locations");
    return result;
  }
  bool square = piece.IsSquare();
  PiecePath main(localPoints(piece.PathLocations), square);
  bool junction = piece.IsJunction() && piece.Alternate_PathLocations.size() >= 2;
  PiecePath alt;
  if (junction) alt = PiecePath(localPoints(piece.Alternate_PathLocations), square);

  ResetKind reset = ResetKind::None;
  float resetS = -1.0f;
  if (piece.IsTurn()) {
    if (square) {
      reset = junction ? ResetKind::SquareJunction : ResetKind::Square;
      // The turn point is the third path location, or the last one on a shorter path.
      resetS = main.DistanceAt(2 < main.points().size() ? 2 : main.points().size() - 1);
    } else {
      reset = junction ? ResetKind::Fork : ResetKind::SmoothTurn;
      resetS = main.DistanceAt(std::min<size_t>(2, main.points().size() - 1));
    }
  }
  float zoneBefore = 0.0f, zoneAfter = 0.0f;
  switch (reset) {
    case ResetKind::None: break;
    case ResetKind::Square:
    case ResetKind::SquareJunction:
      zoneBefore = 30.0f;
      zoneAfter = 30.0f;
      break;
    case ResetKind::SmoothTurn:
      zoneBefore = 10.0f;
      zoneAfter = 80.0f;
      break;
    case ResetKind::Fork:
      zoneBefore = 30.0f;
      zoneAfter = 100.0f;
      break;
  }

  // What can be laid.
  Alt base;
  std::vector<Group> groups;
  Walker walker{pt, result.problems};
  walker.Collect(piece.gameObject(), base, groups);
  Alt baseObstacles, baseGround;
  for (Item& it : base) (it.kind == ItemKind::Ground ? baseGround : baseObstacles).push_back(it);
  result.groups = static_cast<int>(groups.size());
  // Sums the groups' alternatives; it is not the number of complete layouts, which would be their
  // product.
  for (const Group& g : groups) result.layouts += static_cast<int>(g.alts.size());

  // Vertical states, the same at every speed.
  Vertical v;
  // The take-off speed that just reaches jumpHeight. With height 20 and gravity 160 it is 80, the
  // flight lasts 1 second and a phase 0.025; phase 20 then has its feet at 40 - 20 = 20, the peak.
  float v0 = std::sqrt(2.0f * env.jumpHeight * env.gravity);
  float air = 2.0f * v0 / env.gravity;
  float dt = air / static_cast<float>(kJumpPhases);
  // Jump and roll states have to share 64 bits, which leaves 24 for the roll. At 0.025 per phase a
  // roll of 0.5 seconds takes 20 states, and one above 0.6 is shortened to 24.
  int rollSteps = std::clamp(static_cast<int>(std::ceil(env.rollSeconds / dt)), 1, 64 - kJumpPhases);
  v.rollFirst = kJumpPhases;
  v.rollLast = kJumpPhases + rollSteps - 1;
  v.count = v.rollLast + 1;
  v.feet.assign(static_cast<size_t>(v.count), 0.0f);
  v.top.assign(static_cast<size_t>(v.count), env.standHeight);
  for (int k = v.jumpFirst; k <= v.jumpLast; ++k) {
    float t = static_cast<float>(k) * dt;
    v.feet[static_cast<size_t>(k)] = v0 * t - 0.5f * env.gravity * t * t;
    v.top[static_cast<size_t>(k)] = v.feet[static_cast<size_t>(k)] + env.standHeight;
  }
  for (int k = v.rollFirst; k <= v.rollLast; ++k) v.top[static_cast<size_t>(k)] = env.rollHeight;
  v.groundBits = 1 | Vertical::Range(v.rollFirst, v.rollLast);
  // With 20 roll states, 40 to 59, the ones handed on are 50 to 59 together with standing.
  v.handOverBits = 1 | Vertical::Range(v.rollFirst + rollSteps / 2, v.rollLast);

  for (float speed : speeds_) {
    // One grid step is the distance run during one phase, so the same transitions hold at each
    // speed and a faster runner simply covers more track per jump.
    float ds = speed * dt;
    auto setup = [&](PathCheck& pc, const PiecePath& path) {
      BuildGrid(pc.grid, path, ds, env.laneChangeDistance);
      pc.grid.blocked.assign(static_cast<size_t>(pc.grid.steps * pc.grid.lats), 0);
      pc.grid.noJump.assign(static_cast<size_t>(pc.grid.steps * pc.grid.lats), 0);
      // Fixed content is marked once over the whole path; run adds the alternatives on top of it
      // and takes them off again.
      Mark(pc.grid, v, env, baseObstacles, baseGround, 0, pc.grid.steps - 1);
      pc.clusters = MakeClusters(pc.grid, groups, env, result.problems, walker.capped);
      pc.baseGround = baseGround;
    };
    PathCheck mainCheck, altCheck;
    setup(mainCheck, main);
    if (junction) setup(altCheck, alt);
    int resetStep = -1;
    if (reset != ResetKind::None)
      resetStep = static_cast<int>(std::lround(resetS / mainCheck.grid.ds));

    std::string at = " at speed " + Fmt(speed);
    // Backward over [stop, end] with the clusters decided as "every alternative".
    auto run = [&](PathCheck& pc, int stop, int end, WSet w, const char* label) -> WSet {
      Grid& g = pc.grid;
      int cursor = end;
      std::vector<const Cluster*> inRange;
      for (const Cluster& c : pc.clusters)
        if (c.last >= stop && c.first <= end) inRange.push_back(&c);
      for (size_t k = inRange.size(); k-- > 0;) {
        const Cluster& c = *inRange[k];
        // A group on both sides of the split cannot be decided in either half, so it is reported.
        // The same message appears when run starts at a landing step and a group straddles that.
        if (c.first < stop || c.last > end) {
          problem(std::string(label) + ": the randomized group " + c.name + " reaches across the turn point");
          continue;
        }
        int spanEnd = std::min(cursor, c.last + 1);
        // The span reaches back to just behind the previous cluster, or to stop for the first. If
        // one cluster ends at step 30 and this one covers 40 to 50, it is 31 to 51: from step 31
        // on the runner may answer each layout differently.
        int spanStart = k > 0 ? std::min(inRange[k - 1]->last + 1, c.first) : stop;
        spanStart = std::max(spanStart, stop);
        int emptyAt = -1;
        // Crosses the free stretch behind this cluster first, where the fixed marks are enough.
        w = Back(g, v, spanEnd, cursor, w, &emptyAt);
        if (emptyAt >= 0) problem(std::string(label) + ": no way through near z " + Fmt(g.S(emptyAt)) + at);
        // Each alternative's marks on the span, then "all of them".
        WSet all(static_cast<size_t>(g.lats), ~uint64_t{0});
        std::vector<uint64_t> savedBlocked(g.blocked.begin() + static_cast<long>(g.At(spanStart, 0)),
                                           g.blocked.begin() + static_cast<long>(g.At(spanEnd, 0) + static_cast<size_t>(g.lats)));
        std::vector<uint8_t> savedNoJump(g.noJump.begin() + static_cast<long>(g.At(spanStart, 0)),
                                         g.noJump.begin() + static_cast<long>(g.At(spanEnd, 0) + static_cast<size_t>(g.lats)));
        int index = 0;
        for (const Alt& a : c.alts) {
          // Mark only adds, so without this the obstacles of the previous alternative would remain
          // and block this one too.
          std::copy(savedBlocked.begin(), savedBlocked.end(), g.blocked.begin() + static_cast<long>(g.At(spanStart, 0)));
          std::copy(savedNoJump.begin(), savedNoJump.end(), g.noJump.begin() + static_cast<long>(g.At(spanStart, 0)));
          Mark(g, v, env, a, pc.baseGround, spanStart, spanEnd);
          int altEmpty = -1;
          WSet r = Back(g, v, spanStart, spanEnd, w, &altEmpty);
          if (altEmpty >= 0)
            problem(std::string(label) + ": layout " + std::to_string(index) + " of the group " + c.name +
                    " leaves no way through near z " + Fmt(g.S(altEmpty)) + at);
          // Keeps the states from which every alternative can be passed, since the same entry has
          // to work whichever is laid. The set starts with all bits on so that the first AND
          // leaves r unchanged.
          for (size_t i = 0; i < all.size(); ++i) all[i] &= r[i];
          ++index;
        }
        // Leaves the grid with its fixed marks alone, as the later clusters and further calls of
        // run expect.
        std::copy(savedBlocked.begin(), savedBlocked.end(), g.blocked.begin() + static_cast<long>(g.At(spanStart, 0)));
        std::copy(savedNoJump.begin(), savedNoJump.end(), g.noJump.begin() + static_cast<long>(g.At(spanStart, 0)));
        bool any = false;
        for (uint64_t x : all) any = any || x;
        // Reported only when nothing else has failed, because an alternative with no way through
        // empties the intersection as well.
        if (!any && result.passable)
          problem(std::string(label) + ": no single way suits every layout of the group " + c.name + " (z " +
                  Fmt(g.S(spanStart)) + " to " + Fmt(g.S(spanEnd)) + ")" + at);
        w = std::move(all);
        cursor = spanStart;
      }
      int emptyAt = -1;
      w = Back(g, v, stop, cursor, w, &emptyAt);
      if (emptyAt >= 0 && result.passable) problem(std::string(label) + ": no way through near z " + Fmt(g.S(emptyAt)) + at);
      return w;
    };
    auto goal = [&](const Grid& g) {
      WSet w(static_cast<size_t>(g.lats), 0);
      // The exit has to be reached in a settled lane, standing or late in a roll. Jumps and lane
      // changes must be finished, so the next piece can start from known states.
      for (int l = 0; l < 3; ++l) w[static_cast<size_t>(l)] = v.handOverBits & ~g.blocked[g.At(g.steps - 1, l)];
      return w;
    };

    WSet w = goal(mainCheck.grid);
    if (resetStep > 0 && resetStep < mainCheck.grid.steps - 1) {
      // A turn splits the path: the part behind the turn point is solved first, and its outcome
      // decides whether the run-in has a goal at all.
      WSet after = run(mainCheck, resetStep + 1, mainCheck.grid.steps - 1, w, "main exit");
      bool ok = false;
      bool sideOnly = false;
      switch (reset) {
        case ResetKind::Square: ok = AnySettledGrounded(after); break;
        case ResetKind::SmoothTurn: ok = AllSettledGrounded(after); break;
        case ResetKind::SquareJunction:
        case ResetKind::Fork: {
          WSet altAfter = run(altCheck, resetStep + 1, altCheck.grid.steps - 1, goal(altCheck.grid), "branch exit");
          // One open branch with one usable lane is enough at a square junction. At a fork both
          // branches must be open from all three lanes.
          ok = reset == ResetKind::SquareJunction ? (AnySettledGrounded(after) || AnySettledGrounded(altAfter))
                                                  : (AllSettledGrounded(after) && AllSettledGrounded(altAfter));
          sideOnly = reset == ResetKind::Fork;
          break;
        }
        case ResetKind::None: break;
      }
      if (!ok) problem("no lane leads on after the turn point" + at);
      WSet turn(static_cast<size_t>(mainCheck.grid.lats), 0);
      if (ok)
        for (int lat = 0; lat < mainCheck.grid.lats; ++lat) {
          // A fork is taken from a side lane; the middle lane runs straight on.
          if (sideOnly && lat != 0 && lat != 2) continue;
          // Any state not blocked at the turn step is accepted as the end of the run-in; the
          // exit's own sets are not carried across, because the turn is modelled as a jump to the
          // new heading.
          turn[static_cast<size_t>(lat)] = ~mainCheck.grid.blocked[mainCheck.grid.At(resetStep, lat)];
        }
      w = run(mainCheck, 0, resetStep, turn, "run-in");
    } else {
      w = run(mainCheck, 0, mainCheck.grid.steps - 1, w, "path");
    }
    // A landing stretch after a flight: the runner comes down from the
    // flying height, falling from where the flight ends (a margin before
    // this piece) at the running speed, in whichever lane it flew in. The
    // fall must meet nothing and every lane must lead on from where it
    // touches down.
    if (piece.IsJetpackLanding()) {
      const Grid& g = mainCheck.grid;
      float fallTime = std::sqrt(2.0f * kFlyHeight / env.gravity);
      // With gravity 190 the fall from 95 takes 1 second, so at speed 150 the runner lands 150 -
      // 100 = 50 into the piece. A negative value means touching down before the piece and is
      // treated as step 0.
      float landS = speed * fallTime - kFlightEndsBefore;
      if (landS > main.length() - 8.0f) {
        problem("a runner coming down from the jetpack lands beyond the piece" + at);
      } else {
        int landStep = std::clamp(static_cast<int>(std::lround(std::max(landS, 0.0f) / g.ds)), 0, g.steps - 1);
        // Puts the alternatives of all clusters together, because the fall has to be clear in
        // whichever layout is laid.
        Alt falling = baseObstacles;
        for (const Cluster& c : mainCheck.clusters)
          for (const Alt& a : c.alts) falling.insert(falling.end(), a.begin(), a.end());
        for (int i = 0; i <= landStep; ++i) {
          // The clock starts where the flight ends, 100 before the piece. With the same figures
          // the runner enters after 0.67 seconds, with its feet at about 53.
          float t = (g.S(i) + kFlightEndsBefore) / speed;
          float feet = std::max(0.0f, kFlyHeight - 0.5f * env.gravity * t * t);
          for (int l = 0; l < 3; ++l)
            if (FallMeets(g, i, falling, env, g.latX[static_cast<size_t>(l)], feet))
              problem("a runner coming down from the jetpack in lane " + std::to_string(l) + " meets an obstacle near z " +
                      Fmt(g.S(i)) + at);
        }
        // Solved again from the landing step, since the runner skips what lies before it; each
        // lane must then be passable from standing.
        WSet after = run(mainCheck, landStep, g.steps - 1, goal(mainCheck.grid), "after the jetpack landing");
        for (int l = 0; l < 3; ++l)
          if (!(after[static_cast<size_t>(l)] & 1))
            problem("a runner touching down from the jetpack in lane " + std::to_string(l) + " cannot get through" + at);
      }
    }
    // A runner comes in standing or rolling, in any lane.
    for (int l = 0; l < 3; ++l)
      if ((w[static_cast<size_t>(l)] & v.handOverBits) != v.handOverBits)
        problem("a runner entering in lane " + std::to_string(l) + " cannot get through" + at);

    // Content rules that keep the model honest: nothing deadly at the very
    // ends (it would reach into the neighbouring piece) or around a turn
    // point (the turn is taken as a jump to the new heading there).
    if (speed == speeds_.front()) {
      const Grid& g = mainCheck.grid;
      for (int i = 0; i < g.steps; ++i) {
        float s = g.S(i);
        bool edge = s < 12.0f || s > main.length() - 8.0f;
        bool zone = resetStep >= 0 && s > resetS - zoneBefore && s < resetS + zoneAfter;
        if (!edge && !zone) continue;
        bool deadly = false;
        Alt probeItems = baseObstacles;
        for (const Cluster& c : mainCheck.clusters)
          if (i >= c.first && i <= c.last)
            for (const Alt& a : c.alts) probeItems.insert(probeItems.end(), a.begin(), a.end());
        // Works on a copy because the marks are wiped for each probe, so that only items near step
        // i show.
        Grid probe = g;
        std::fill(probe.blocked.begin(), probe.blocked.end(), 0);
        Mark(probe, v, env, probeItems, baseGround, i, i);
        // Missing ground sets nothing but groundBits, so masking those off keeps a gap from being
        // reported as an obstacle.
        for (int l = 0; l < 3; ++l)
          if (probe.blocked[probe.At(i, l)] & ~v.groundBits) deadly = true;
        if (deadly) {
          problem(std::string(edge ? "an obstacle stands too near the piece's end" : "an obstacle stands in the turn zone") +
                  " (z " + Fmt(s) + ")");
          break;
        }
      }
    }
    if (!result.passable) break;  // one speed's reasons are enough to fix the piece
  }
  // Tested after the loop because merging clusters at any speed can also reach the limit. With
  // layouts left out, a clear result would not hold for the whole piece.
  if (walker.capped) problem("too many layouts to examine (over " + std::to_string(kProductCap) + "); split the groups");
  return result;
}
