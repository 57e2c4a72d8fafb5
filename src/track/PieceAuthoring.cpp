/*
 * Turns the JSON text of a piece file into finished blueprints: trees of nodes with meshes,
 * colliders and components, plus path, checkpoint and camera data. ParsePieceFile hands each entry
 * to ExpandEntry, which builds one blueprint per type and copy. There a Ctx carries the path,
 * styles, gaps and random state through the steps. Rows must be expanded before the ground,
 * because a gap token only records a stretch that AddGround later leaves unpaved. Mistakes in the
 * data are mostly collected as problem texts while the rest is still built, so one run lists many
 * of them.
 */
#include "common/LanguageKey.h"
#include "track/PieceAuthoring.h"

#include "common/EnumNames.h"
#include "engine/Trig.h"
#include "track/PiecePath.h"
#include "track/TrackStyle.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>

using engine::Color;
using engine::MeshKind;
using engine::Vec3;
using nlohmann::json;

namespace {

constexpr int kDefaultLayer = 0;
// Has the same value as the "Hit" entry in LayerByName's table, so an obstacle written out by hand
// under "objects" can share the layer of the generated ones.
constexpr int kHitLayer = 8;
// Matches "NoReviveHide" in LayerByName's table. The walls of corners and forks use it in place of
// kHitLayer.
constexpr int kNoReviveHideLayer = 16;
// Cars repeat every kCarLength + kCarGap, and the last has no gap behind it, so n cars measure n *
// 28 - 2: one is 26 long, three are 82.
constexpr float kCarLength = 26.0f;
constexpr float kCarGap = 2.0f;
constexpr float kCornerReach = 30.0f;  // half the width of the square at a corner
constexpr float kCoinHeight = 4.5f;
constexpr float kCoinStep = 10.0f;  // a coin every 10 units: a few hundred a kilometre along the lines
constexpr float kSleeperStep = 9.0f;  // sleepers along a railed lane
const engine::Color kRailSteel{0.56f, 0.57f, 0.6f, 1.0f};
// One colour per kind of move, the same in every environment.
const engine::Color kJumpMark{1.0f, 0.84f, 0.12f, 1.0f};
const engine::Color kRollMark{0.95f, 0.28f, 0.18f, 1.0f};
// Length along the path of one coin arc, centred on its z. Its nine coins sit 120 / 8 = 15 units
// apart, from z - 60 to z + 60.
constexpr float kArcLength = 120.0f;
constexpr float kMaxSlabLength = 100.0f;

// Deterministic scatter for scenery, seeded by the variant's name, so a
// variant looks the same on every start and every machine.
class Scatter {
 public:
  // Folds the seed in one byte at a time, so both the letters and their order count. The cast to
  // unsigned char makes a byte above 127 give the same state whether plain char is signed or not.
  explicit Scatter(const std::string& seed) {
    for (char c : seed) state_ = (state_ ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
  }
  // Stirs the state, then keeps its top 24 bits and divides by 2^24. A float holds 24 bits
  // exactly, so the result runs from 0 up to but never reaching 1. Each call moves the state on,
  // so adding, dropping or reordering a draw changes everything drawn after it for that piece.
  float Next() {
    state_ ^= state_ >> 33;
    state_ *= 0xff51afd7ed558ccdULL;
    state_ ^= state_ >> 33;
    return static_cast<float>(state_ >> 40) / static_cast<float>(1ULL << 24);
  }
  float Range(float a, float b) { return a + (b - a) * Next(); }
  // Gives an index from 0 to n - 1, with the min as the cap at the top end. With n = 3 a draw of
  // 0.5 gives 1 and a draw of 0.9 gives 2. It needs n of 1 or more, since 0 would give -1.
  int Pick(int n) { return std::min(n - 1, static_cast<int>(Next() * static_cast<float>(n))); }

 private:
  uint64_t state_ = 1469598103934665603ULL;
};

// A factor below 1 darkens and one above 1 brightens, with each channel capped at 1: 0.9 shaded by
// 1.25 gives 1.0, not 1.125. Alpha is kept, so shading never changes how see-through a colour is.
Color Shade(const Color& c, float f) { return {std::min(c.r * f, 1.0f), std::min(c.g * f, 1.0f), std::min(c.b * f, 1.0f), c.a}; }

// Puts pos on the node and leaves the mesh offset alone, so a rotation the caller sets afterwards
// turns the mesh about its own centre. JumpBarrier's log and the ice block rely on that. The node
// gets no collider: what the runner can touch is added separately.
NodeBlueprint Visual(const std::string& name, MeshKind kind, const Vec3& size, const Vec3& pos, const Color& color,
                const std::string& material) {
  NodeBlueprint n;
  n.name = name;
  n.position = pos;
  MeshBlueprint m;
  m.kind = kind;
  m.size = size;
  m.color = color;
  m.material = material;
  n.mesh = m;
  return n;
}

// Replaces whatever collider the node had, as a node holds one at most. That is why an obstacle
// with both a solid body and a passing trigger needs a child node for the trigger. The center is
// relative to the node, so a box standing on the ground takes half its height as y.
void BoxCollider(NodeBlueprint& n, const Vec3& size, const Vec3& center, bool trigger) {
  ColliderBlueprint c;
  c.shape = engine::ColliderShape::Box;
  c.size = size;
  c.center = center;
  c.trigger = trigger;
  n.collider = c;
}

ComponentBlueprint Comp(PieceComponentKind kind) {
  ComponentBlueprint c;
  c.kind = kind;
  return c;
}

}  // namespace

// ---------------------------------------------------------------------------
// Type shapes

PieceTypeShape ShapeOfType(PieceType type) {
  // Works from the numeric value of the type, so the order of PieceType's members is part of this
  // function's contract: inserting a member in the middle would shift the shapes and environments
  // of those after it.
  PieceTypeShape s;
  int i = ToInt(type);
  const EnvType blocks[] = {EnvType::Forest, EnvType::Mine, EnvType::Rock, EnvType::Snow};
  if (i >= 0 && i <= 3) {
    const EnvType intros[] = {EnvType::Forest, EnvType::Mine, EnvType::Rock, EnvType::Snow};
    s.env = intros[i];
  } else if (i >= 4 && i <= 35) {
    // Types 4 to 35 are four blocks of eight, one block per environment with the same eight shapes
    // in the same order. Type 23, for example, is 19 into the range: 19 / 8 = 2 gives Rock and 19
    // % 8 = 3 gives a smooth junction. Remainder 0 sets no flag and stays a flat straight.
    s.env = blocks[(i - 4) / 8];
    switch ((i - 4) % 8) {
      case 1: s.turnLeft = true; break;
      case 2: s.turnRight = true; break;
      case 3: s.junction = true; break;
      case 4: s.turnLeft = s.square = true; break;
      case 5: s.turnRight = s.square = true; break;
      case 6: s.junction = s.square = true; break;
      case 7: s.slope = true; break;
      default: break;
    }
  } else if (i >= 36 && i <= 47) {
    // A transition's two environments can't be worked out from its number, so they are looked up
    // in the shared table.
    for (const EnvTransition& t : kEnvTransitions)
      if (t.type == type) {
        s.env = t.to;
        s.lastEnv = t.from;
        s.transition = true;
      }
    // Leaves before the assignment below, which would overwrite the environment the transition
    // comes from with the one it leads to.
    return s;
  } else if (i == 48) {
    s.env = EnvType::Forest;
  } else if (i >= 49 && i <= 56) {
    const EnvType jets[] = {EnvType::Snow, EnvType::Rock, EnvType::Mine, EnvType::Forest};
    // These types come in pairs that share an environment, and the order of environments is the
    // reverse of the blocks above: 49 and 50 are Snow, 51 and 52 are Rock.
    s.env = jets[(i - 49) / 2];
  }
  // Outside a transition the piece begins and ends in the same environment, so both fields agree.
  s.lastEnv = s.env;
  return s;
}

namespace {

// ---------------------------------------------------------------------------
// Reading values

Vec3 ReadVec3(const json& j, const Vec3& fallback) {
  // A value that isn't a list of exactly three numbers gives the fallback without a problem being
  // recorded, so "pos": [1, 2] leaves the node at its default position.
  if (!j.is_array() || j.size() != 3) return fallback;
  for (const auto& v : j)
    if (!v.is_number()) return fallback;
  return Vec3(j[0].get<float>(), j[1].get<float>(), j[2].get<float>());
}

// Takes "#rrggbb" in either letter case, or a list of three or four numbers. "#ff8000" becomes
// 0xff8000 and so red 1.0, green 128 / 255 (about 0.5), blue 0 and alpha 1. List values are used
// as they stand, without clamping, and a string inside the list throws, which ParsePieceFile
// catches for the whole entry.
bool ReadColor(const json& j, Color& out) {
  if (j.is_string()) {
    std::string s = j.get<std::string>();
    if (s.size() == 7 && s[0] == '#') {
      unsigned v = 0;
      for (size_t i = 1; i < 7; ++i) {
        char c = s[i];
        int d = (c >= '0' && c <= '9') ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
        // Gives up before out is written, so a bad digit leaves the caller's colour as it was.
        if (d < 0) return false;
        v = v * 16 + static_cast<unsigned>(d);
      }
      out = {static_cast<float>((v >> 16) & 0xff) / 255.0f, static_cast<float>((v >> 8) & 0xff) / 255.0f,
             static_cast<float>(v & 0xff) / 255.0f, 1.0f};
      return true;
    }
    return false;
  }
  if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
    out.r = j[0].get<float>();
    out.g = j[1].get<float>();
    out.b = j[2].get<float>();
    out.a = j.size() == 4 ? j[3].get<float>() : 1.0f;
    return true;
  }
  return false;
}

// Names must match exactly, including case. An unknown name gives -1, which the range check in
// ParseNodeBlueprint turns into a reported problem.
int LayerByName(const std::string& name) {
  // The project's layer table (Resources/Settings/Layers.json) by name; the
  // built-in Default is 0.
  static const std::pair<const char*, int> kLayers[] = {
      {"Default", 0},       {"Hit", 8},          {"HitBounceOnly", 9}, {"KeepOnHelmet", 10},
      {"3DGUI", 11},        {"CELEBRATION", 12}, {"2DGUI", 13},        {"2DOVERLAY", 14},
      {"Player", 15},       {"NoReviveHide", 16}, {"Pickup", 17},      {"ControllerIgnore", 22},
  };
  for (const auto& [n, v] : kLayers)
    if (name == n) return v;
  return -1;
}

// Maps the component names that "objects" may use. MovingTrain, MovingCoin and Tutorial aren't in
// the table: those come from row items, which fill in the figures they need, and naming one by
// hand is reported as unknown. On failure out is left untouched.
bool ComponentKindFromName(const std::string& name, PieceComponentKind& out) {
  static const std::pair<const char*, PieceComponentKind> kKinds[] = {
      {"TrackObject", PieceComponentKind::TrackObject},       {"FlagObject", PieceComponentKind::FlagObject},
      {"CheckPoint", PieceComponentKind::CheckPoint},         {"ObjPlaceholder", PieceComponentKind::ObjPlaceholder},
      {"RandomizerOne", PieceComponentKind::RandomizerOne},   {"RandomizerTarget", PieceComponentKind::RandomizerTarget},
      {"RandomizerHold", PieceComponentKind::RandomizerHold}, {"SpawnUpgrade", PieceComponentKind::SpawnUpgrade},
      {"SelectorOffset", PieceComponentKind::SelectorOffset}, {"Mirror", PieceComponentKind::Mirror},
      {"ParticleSystem", PieceComponentKind::ParticleSystem}, {"Pickup", PieceComponentKind::Pickup},
      {"TramcarPickup", PieceComponentKind::TramcarPickup},
  };
  for (const auto& [n, k] : kKinds)
    if (name == n) {
      out = k;
      return true;
    }
  return false;
}

}  // namespace

// Reads one hand-written node and, by recursion, its children. Only a value that isn't an object
// stops it. Other mistakes are added to problems and reading goes on, so n is filled as far as
// possible even when the result is false. A member of the wrong JSON type, such as a number for
// "name", throws instead.
bool ParseNodeBlueprint(const json& j, NodeBlueprint& n, std::vector<std::string>& problems) {
  if (!j.is_object()) {
    problems.push_back("an object entry is not a JSON object");
    return false;
  }
  static const std::set<std::string> kKeys = {"name",  "pos",      "rot",        "scale",   "tag",
                                              "layer", "active",   "mesh",       "collider", "components",
                                              "children"};
  bool ok = true;
  // The reads below fall back to defaults for missing members, so a misspelt key would pass
  // without a trace if it weren't caught here.
  for (auto it = j.begin(); it != j.end(); ++it)
    if (!kKeys.count(it.key())) {
      problems.push_back("object has an unknown member \"" + it.key() + "\"");
      ok = false;
    }
  n.name = j.value("name", std::string("Object"));
  if (j.contains("pos")) n.position = ReadVec3(j["pos"], n.position);
  if (j.contains("rot")) n.euler = ReadVec3(j["rot"], n.euler);
  if (j.contains("scale")) n.scale = ReadVec3(j["scale"], n.scale);
  n.tag = j.value("tag", std::string("Untagged"));
  if (j.contains("layer")) {
    const json& l = j["layer"];
    // A layer may be a number or a name: "Hit" gives 8 and 15 stays 15. Other JSON types become -1
    // and fail the same range check as 40 would. On failure the node keeps its default layer.
    int layer = l.is_number_integer() ? l.get<int>() : l.is_string() ? LayerByName(l.get<std::string>()) : -1;
    if (layer < 0 || layer > 31) {
      problems.push_back("object \"" + n.name + "\" has an unknown layer");
      ok = false;
    } else {
      n.layer = layer;
    }
  }
  n.active = j.value("active", true);
  if (j.contains("mesh")) {
    const json& m = j["mesh"];
    MeshBlueprint ms;
    std::string kind = m.value("kind", std::string("box"));
    // An unknown kind is reported, but the mesh is still attached below, so later mistakes in the
    // same mesh are found in the same run.
    if (!engine::MeshKindFromName(kind, ms.kind)) {
      problems.push_back("object \"" + n.name + "\" has an unknown mesh kind \"" + kind + "\"");
      ok = false;
    }
    if (m.contains("size")) ms.size = ReadVec3(m["size"], ms.size);
    if (m.contains("offset")) ms.offset = ReadVec3(m["offset"], ms.offset);
    if (m.contains("color") && !ReadColor(m["color"], ms.color)) {
      problems.push_back("object \"" + n.name + "\" has a colour that is neither \"#rrggbb\" nor a list");
      ok = false;
    }
    ms.material = m.value("material", std::string());
    n.mesh = ms;
  }
  if (j.contains("collider")) {
    const json& c = j["collider"];
    ColliderBlueprint cs;
    // The first shape found wins, in the order box, sphere, capsule. A collider that names two is
    // built from the earlier one, and the other is ignored without a problem.
    if (c.contains("box")) {
      cs.shape = engine::ColliderShape::Box;
      cs.size = ReadVec3(c["box"], cs.size);
    } else if (c.contains("sphere")) {
      cs.shape = engine::ColliderShape::Sphere;
      cs.radius = c["sphere"].get<float>();
    } else if (c.contains("capsule")) {
      cs.shape = engine::ColliderShape::Capsule;
      const json& cap = c["capsule"];
      cs.radius = cap.value("radius", 0.5f);
      cs.height = cap.value("height", 2.0f);
      cs.direction = cap.value("direction", 1);
    } else {
      problems.push_back("object \"" + n.name + "\" has a collider that is neither box, sphere nor capsule");
      ok = false;
    }
    if (c.contains("center")) cs.center = ReadVec3(c["center"], cs.center);
    cs.trigger = c.value("trigger", false);
    n.collider = cs;
  }
  if (j.contains("components")) {
    for (const json& cj : j["components"]) {
      std::string type = cj.is_object() ? cj.value("type", std::string()) : std::string();
      ComponentBlueprint cs;
      // An unknown component is dropped while the node and its other components stay. The continue
      // keeps a component without a valid kind out of the list.
      if (!ComponentKindFromName(type, cs.kind)) {
        problems.push_back("object \"" + n.name + "\" has an unknown component \"" + type + "\"");
        ok = false;
        continue;
      }
      // Each point falls back to the middle lane and z 0 for what it leaves out. These members are
      // read whatever the component's kind, so a member that doesn't suit the kind is stored
      // rather than reported.
      if (cj.contains("points"))
        for (const json& p : cj["points"])
          cs.points.push_back({p.value("lane", 1), p.value("z", 0.0f)});
      cs.poolName = cj.value("pool", std::string("Coin"));
      if (cj.contains("refs"))
        for (const json& r : cj["refs"]) cs.refs.push_back(r.get<std::string>());
      std::string allow = cj.value("allow", std::string("LMR"));
      // Each letter switches on one side, in any order: "LR" allows left and right but not the
      // middle. Lower-case letters don't count. ExpandItem reads "allow" for anyLane in the same
      // way, so the two must be kept alike.
      cs.left = allow.find('L') != std::string::npos;
      cs.mid = allow.find('M') != std::string::npos;
      cs.right = allow.find('R') != std::string::npos;
      cs.outTunnel = cj.value("outTunnel", true);
      if (cs.kind == PieceComponentKind::Pickup) {
        auto kind = common::ParseEnum<PropType>(cj.value("kind", std::string()));
        // The kind must both name a PropType and pass PickupKindIsPlaceable. Otherwise this
        // component is left out and the rest of the node is kept.
        if (!kind || !PickupKindIsPlaceable(*kind)) {
          problems.push_back("object \"" + n.name + "\" has a pickup of an unknown kind");
          ok = false;
          continue;
        }
        cs.pickup = *kind;
      }
      n.components.push_back(cs);
    }
  }
  if (j.contains("children")) {
    for (const json& cj : j["children"]) {
      NodeBlueprint child;
      // With &= the call runs even when ok is already false, so problems in later children are
      // still found. A child with problems is added to its parent all the same.
      ok &= ParseNodeBlueprint(cj, child, problems);
      n.children.push_back(std::move(child));
    }
  }
  return ok;
}

namespace {

// ---------------------------------------------------------------------------
// Shapes: the path locations of each kind of piece, in piece space. The
// centre line is the middle lane; z runs forward, x to the right.

struct ShapeParams {
  float length = 240.0f;  // straights, slopes, flat pieces
  float rise = 40.0f;     // slopes
  float entry = 140.0f;   // corners: straight run-in to the corner point (square) or the arc (smooth)
  float exit = 100.0f;    // corners: run-out after the corner point or the arc
  float radius = 80.0f;   // smooth corners and forks
  float window = 80.0f;   // square corners: the turn window before the corner point
};

// The path as authored, before PiecePath measures it. main is always filled, while alt holds
// points only when hasAlt is set. A junction's main path goes left and its alt path goes right.
struct BuiltShape {
  std::vector<PathPointBlueprint> main, alt;
  bool square = false;
  bool hasAlt = false;
  float corner = -1.0f;  // distance along the main path of a square corner point (-1: none)
};

// The yaw is in degrees: 0 looks along +z, 90 along +x and -90 along -x.
PathPointBlueprint Pt(float x, float y, float z, float yaw) { return {Vec3(x, y, z), yaw}; }

// Adds the points of a quarter circle after its start, which the caller has already placed at (0,
// 0, entry). With entry 140, radius 80, side 1 and three steps, the first point is at 30 degrees,
// x about 10.7 and z 180, and the last is x 80 and z 220 with yaw 90.
void ArcPoints(std::vector<PathPointBlueprint>& out, float entry, float radius, float side, int steps) {
  // side -1 turns left (towards -x), +1 right.
  for (int k = 1; k <= steps; ++k) {
    float a = (90.0f * engine::kDeg2Rad) * static_cast<float>(k) / static_cast<float>(steps);
    float x = side * (radius - radius * std::cos(a));
    float z = entry + radius * std::sin(a);
    float yaw = side * 90.0f * static_cast<float>(k) / static_cast<float>(steps);
    out.push_back(Pt(x, 0.0f, z, yaw));
  }
}

// The order of the tests matters. Square types carry the same turn and junction flags as smooth
// ones, so they must be picked out first. A type without any of the shape flags falls through to
// the two-point straight at the end.
BuiltShape MakeShape(const PieceTypeShape& t, const ShapeParams& p) {
  BuiltShape s;
  if (t.square && (t.turnLeft || t.turnRight || t.junction)) {
    s.square = true;
    float c = p.entry;
    // The corner is location 2; the run-out holds two more locations before
    // its end so that the turn's end (the second-to-last segment) comes after
    // the corner and not on it, which would close the swipe window there.
    auto leg = [&](float side) {
      // A corner point already carries the yaw of the way out, so the heading jumps by 90 degrees
      // there. With the defaults (entry 140, window 80, exit 100) the run-in has points at z 0, 60
      // and 140, and the run-out at x 25, 60 and 100. ExpandEntry keeps the window above 0 and
      // below the entry, which keeps the second point between its neighbours.
      float yaw = side * 90.0f;
      std::vector<PathPointBlueprint> v = {Pt(0, 0, 0, 0),
                                      Pt(0, 0, c - p.window, 0),
                                      Pt(0, 0, c, yaw),
                                      Pt(side * p.exit * 0.25f, 0, c, yaw),
                                      Pt(side * p.exit * 0.6f, 0, c, yaw),
                                      Pt(side * p.exit, 0, c, yaw)};
      return v;
    };
    if (t.junction) {
      // Left is the main path and right the alternative. The "rows" of an entry therefore follow
      // the left way and its "branchRows" the right.
      s.main = leg(-1.0f);
      s.alt = leg(1.0f);
      s.hasAlt = true;
    } else {
      s.main = leg(t.turnLeft ? -1.0f : 1.0f);
    }
    s.corner = c;
    return s;
  }
  if (t.turnLeft || t.turnRight || t.junction) {
    auto curve = [&](float side) {
      // Run-in, three chords of a quarter circle, run-out. With the defaults a right turn ends at
      // x = 80 + 100 = 180 and z = 140 + 80 = 220.
      std::vector<PathPointBlueprint> v = {Pt(0, 0, 0, 0), Pt(0, 0, p.entry, 0)};
      ArcPoints(v, p.entry, p.radius, side, 3);
      v.push_back(Pt(side * (p.radius + p.exit), 0, p.entry + p.radius, side * 90.0f));
      return v;
    };
    if (t.junction) {
      s.main = curve(-1.0f);
      s.alt = curve(1.0f);
      s.hasAlt = true;
    } else {
      s.main = curve(t.turnLeft ? -1.0f : 1.0f);
    }
    return s;
  }
  if (t.slope) {
    // Both ends stay level for 40 units, with the whole rise in between, so the piece is level
    // where it starts and ends. With length 240 and rise 40 the points are z 0, 40, 120, 200 and
    // 240 at heights 0, 0, 20, 40 and 40. A negative rise gives a descent.
    float f = 40.0f, L = p.length, r = p.rise;
    s.main = {Pt(0, 0, 0, 0), Pt(0, 0, f, 0), Pt(0, r * 0.5f, L * 0.5f, 0), Pt(0, r, L - f, 0), Pt(0, r, L, 0)};
    return s;
  }
  if (t.transition) {
    float L = p.length;
    // Five locations put the environment change (second-to-last location's
    // segment index) a quarter of the way in, where the gate stands.
    s.main = {Pt(0, 0, 0, 0), Pt(0, 0, L * 0.25f, 0), Pt(0, 0, L * 0.5f, 0), Pt(0, 0, L * 0.75f, 0), Pt(0, 0, L, 0)};
    return s;
  }
  s.main = {Pt(0, 0, 0, 0), Pt(0, 0, p.length, 0)};
  return s;
}

std::vector<Vec3> Positions(const std::vector<PathPointBlueprint>& pts) {
  std::vector<Vec3> v;
  for (const PathPointBlueprint& p : pts) v.push_back(p.position);
  return v;
}

// ---------------------------------------------------------------------------
// Expansion context

struct Gap {
  int lane;
  // Start and end as distances along the path whose list holds the gap, mainGaps or altGaps. They
  // are not z positions, which differ from distances once a path turns or climbs.
  float s0, s1;
};

// Working state for building one blueprint. It refers to the blueprint and the problem list
// without owning them, so both must outlive it. ExpandEntry has to set type, shape, paths and
// style before rows are expanded, because StyleAt follows the style pointer, which is null until
// then.
struct Ctx {
  PieceBlueprint& blueprint;
  std::vector<std::string>& problems;
  const TrackStyle* style = nullptr;
  const TrackStyle* nextStyle = nullptr;  // a transition's second half
  // The huge default lies past any path, so pieces that aren't transitions never reach the switch,
  // and Chunks finds nothing to split at.
  float styleSwitch = 1e9f;               // distance where nextStyle begins
  PieceTypeShape type;
  BuiltShape shape;
  PiecePath main, alt;
  float divergence = 1e9f;  // where a junction's paths part
  std::vector<Gap> mainGaps, altGaps;
  std::vector<float> quietZones;  // distances (main path) around which no scenery stands
  Scatter scatter;

  Ctx(PieceBlueprint& s, std::vector<std::string>& p, const std::string& seed) : blueprint(s), problems(p), scatter(seed) {}

  // The switch distance itself already belongs to the new look: in a transition 240 long it is 60,
  // so 59.9 uses the old style and 60 the new one.
  const TrackStyle& StyleAt(float s) const { return (nextStyle && s >= styleSwitch) ? *nextStyle : *style; }
  // Adds the file and the full piece name, so a mistake in an entry with several types or copies
  // is listed once per piece, each under its own name.
  void Problem(const std::string& text) { problems.push_back(blueprint.file + ": " + blueprint.name + ": " + text); }
};

// Places a node at distance s along a path, x to the right of the centre line, y up.
NodeBlueprint At(NodeBlueprint n, const PiecePath& path, float s, float x, float y = 0.0f) {
  PathFrame f = path.At(s);
  // Overwrites the position and rotation the node had, so a caller that needs an extra turn must
  // add it afterwards. The height is added straight up and only the yaw is taken over, so things
  // on a slope stand upright instead of leaning with the ground.
  n.position = f.position + f.right * x + Vec3(0.0f, y, 0.0f);
  n.euler = Vec3(0.0f, f.yaw, 0.0f);
  return n;
}

// Lanes are numbered 0 to 2 from left to right and lane 1 is the centre line, so the results are
// -kLaneSpacing, 0 and +kLaneSpacing.
float LaneX(int lane) { return static_cast<float>(lane - 1) * kLaneSpacing; }

// ---------------------------------------------------------------------------
// Obstacles. Each is an obstacle root (FlagObject, so a revive can clear it)
// holding the collider that kills and the visuals; bookkeeping triggers for
// passed obstacles sit on the Default layer, which never hurts.

NodeBlueprint JumpBarrier(const TrackStyle& st) {
  NodeBlueprint n;
  n.name = "JumpBarrier";
  n.layer = kHitLayer;
  n.tag = "HitOne";
  n.components.push_back(Comp(PieceComponentKind::FlagObject));
  // The box runs from the ground to 7 high and is the same in every environment. Only the visuals
  // below change, so a new look never alters what has to be jumped.
  BoxCollider(n, Vec3(18.0f, 7.0f, 4.0f), Vec3(0.0f, 3.5f, 0.0f), false);
  std::string mat = st.Material("Obstacle");
  switch (st.env) {
    case EnvType::Forest: {
      NodeBlueprint log = Visual("Log", MeshKind::Cylinder, Vec3(6.5f, 18.0f, 6.5f), Vec3(0, 3.3f, 0), st.obstacle, mat);
      // The cylinder's 18 units stand along y until this turn lays it across the lane.
      log.euler = Vec3(0.0f, 0.0f, 90.0f);
      n.Add(log);
      n.Add(Visual("Moss", MeshKind::Box, Vec3(10.0f, 1.0f, 3.0f), Vec3(2.0f, 6.6f, 0), st.foliage, st.Material("Foliage")));
      break;
    }
    case EnvType::Mine:
      n.Add(Visual("Plank", MeshKind::Box, Vec3(18.0f, 3.0f, 1.5f), Vec3(0, 5.0f, 0), st.obstacle, mat));
      n.Add(Visual("PlankLow", MeshKind::Box, Vec3(18.0f, 2.0f, 1.5f), Vec3(0, 1.8f, 0), Shade(st.obstacle, 0.8f), mat));
      n.Add(Visual("Stripe", MeshKind::Box, Vec3(4.0f, 3.1f, 1.6f), Vec3(0, 5.0f, 0), st.accent, st.Material("Marker")));
      break;
    case EnvType::Rock:
      for (int i = -1; i <= 1; ++i)
        n.Add(Visual("Boulder", MeshKind::Sphere, Vec3(6.8f), Vec3(6.0f * static_cast<float>(i), 3.4f, 0), st.obstacle, mat));
      break;
    case EnvType::Snow:
    // None shares the snow look, so a barrier for a style without an environment still gets a
    // body.
    case EnvType::None:
      n.Add(Visual("Fence", MeshKind::Box, Vec3(18.0f, 6.0f, 1.5f), Vec3(0, 3.0f, 0), st.obstacle, mat));
      n.Add(Visual("FenceCap", MeshKind::Box, Vec3(18.5f, 1.2f, 2.5f), Vec3(0, 6.4f, 0), st.verge, st.Material("Verge")));
      break;
  }
  // The same bright cap on every barrier to jump, whatever it is made of
  // here, so a jump reads as a jump in every environment.
  n.Add(Visual("JumpMark", MeshKind::Box, Vec3(18.4f, 1.0f, 2.2f), Vec3(0, 7.2f, 0), kJumpMark, st.Material("Marker")));
  NodeBlueprint trigger;
  trigger.name = "JumpTrigger";
  trigger.tag = "JumpBarrier";
  // Reaches 30 high, far above the barrier, and is 6 deep against the body's 4, so a runner
  // passing over the top still crosses it. It sits on a child because the root's one collider slot
  // holds the solid body.
  BoxCollider(trigger, Vec3(18.0f, 30.0f, 6.0f), Vec3(0.0f, 15.0f, 0.0f), true);
  n.Add(trigger);
  return n;
}

NodeBlueprint RollBarrier(const TrackStyle& st) {
  NodeBlueprint n;
  n.name = "RollBarrier";
  n.layer = kHitLayer;
  n.tag = "HitTwo";
  n.components.push_back(Comp(PieceComponentKind::FlagObject));
  // From 9 units up: a rolling runner (6 high) passes, a standing one does not,
  // and the top at 25 is out of a jump's reach.
  BoxCollider(n, Vec3(18.0f, 16.0f, 4.0f), Vec3(0.0f, 17.0f, 0.0f), false);
  n.Add(Visual("Beam", MeshKind::Box, Vec3(18.0f, 16.0f, 4.0f), Vec3(0, 17.0f, 0), st.beam, st.Material("Obstacle")));
  // Slightly wider and deeper than the beam, 18.2 by 4.2 against 18 by 4, so its faces stand clear
  // of the beam's and don't flicker against them. It covers heights 10 to 12, just above the
  // opening.
  n.Add(Visual("Band", MeshKind::Box, Vec3(18.2f, 2.0f, 4.2f), Vec3(0, 11.0f, 0), kRollMark, st.Material("Marker")));
  for (float x : {-7.0f, 7.0f})
    n.Add(Visual("Chain", MeshKind::Box, Vec3(0.8f, 20.0f, 0.8f), Vec3(x, 35.0f, 0), Shade(st.beam, 0.6f),
                 st.Material("Obstacle")));
  // A hanging beam gives no cue of how far off it is: slim posts down to the
  // ground at the lane's edges and its shadow across the lane show where it stands.
  for (float x : {-9.3f, 9.3f})
    n.Add(Visual("Post", MeshKind::Box, Vec3(0.9f, 9.0f, 0.9f), Vec3(x, 4.5f, 0), Shade(st.beam, 0.7f),
                 st.Material("Obstacle")));
  n.Add(Visual("Shadow", MeshKind::Box, Vec3(18.0f, 0.2f, 7.0f), Vec3(0, 0.12f, 1.5f), Shade(st.ground, 0.45f),
               st.Material("Lane")));
  NodeBlueprint trigger;
  trigger.name = "RollTrigger";
  trigger.tag = "RollBarrier";
  // Fills just the opening, from the ground to the beam's underside at 9.
  BoxCollider(trigger, Vec3(18.0f, 9.0f, 6.0f), Vec3(0.0f, 4.5f, 0.0f), true);
  n.Add(trigger);
  return n;
}

NodeBlueprint Train(const TrackStyle& st, int cars) {
  // The node's origin is the near end, not the middle, so the z of a row is where the train's
  // front stands and the body runs on behind it. ExpandMovingTrain works out the same length for
  // itself, so the two formulas must stay alike.
  float len = static_cast<float>(cars) * (kCarLength + kCarGap) - kCarGap;
  NodeBlueprint n;
  n.name = "Train";
  n.layer = kHitLayer;
  n.tag = "HitTrain";
  n.components.push_back(Comp(PieceComponentKind::FlagObject));
  // 22 high: above a jump's reach, so a train is dodged, not jumped.
  BoxCollider(n, Vec3(16.0f, 22.0f, len), Vec3(0.0f, 11.0f, len * 0.5f), false);
  for (int i = 0; i < cars; ++i) {
    // Centres of the cars: 13, 41 and 69 for three cars, so the last ends at 82, the collider's
    // length. One collider spans the whole train, and the gaps between cars can't be entered.
    float z = static_cast<float>(i) * (kCarLength + kCarGap) + kCarLength * 0.5f;
    // The car nearest the start of the piece is a little brighter, which sets the front apart from
    // the cars behind.
    Color body = i == 0 ? Shade(st.train, 1.15f) : st.train;
    n.Add(Visual("Car", MeshKind::Box, Vec3(16.0f, 16.0f, kCarLength), Vec3(0, 12.0f, z), body, st.Material("Train")));
    n.Add(Visual("Chassis", MeshKind::Box, Vec3(13.0f, 4.0f, kCarLength - 2.0f), Vec3(0, 2.0f, z), Shade(st.train, 0.35f),
                 st.Material("Train")));
    n.Add(Visual("Roof", MeshKind::Box, Vec3(16.4f, 2.0f, kCarLength + 0.4f), Vec3(0, 21.0f, z), st.trainTrim,
                 st.Material("Train")));
  }
  return n;
}

NodeBlueprint Cart(const TrackStyle& st) {
  NodeBlueprint n;
  n.name = "Cart";
  n.layer = kHitLayer;
  n.tag = "HitTrain";
  n.components.push_back(Comp(PieceComponentKind::FlagObject));
  // Only 9 high against the train's 22, though the body carries the same "HitTrain" tag. As with a
  // train, the origin is the near end.
  BoxCollider(n, Vec3(16.0f, 9.0f, 24.0f), Vec3(0.0f, 4.5f, 12.0f), false);
  n.Add(Visual("Tub", MeshKind::Box, Vec3(16.0f, 6.5f, 24.0f), Vec3(0, 5.75f, 12.0f), st.train, st.Material("Train")));
  n.Add(Visual("Wheels", MeshKind::Box, Vec3(14.0f, 2.5f, 20.0f), Vec3(0, 1.25f, 12.0f), Shade(st.train, 0.35f),
               st.Material("Train")));
  n.Add(Visual("Load", MeshKind::Sphere, Vec3(12.0f, 5.0f, 18.0f), Vec3(0, 8.5f, 12.0f), st.trainTrim, st.Material("Train")));
  NodeBlueprint trigger;
  trigger.name = "JumpTrainTrigger";
  trigger.tag = "JumpTrain";
  // Covers the cart's whole length up to 30 high, so going over the top is registered by its own
  // tag.
  BoxCollider(trigger, Vec3(16.0f, 30.0f, 24.0f), Vec3(0.0f, 15.0f, 12.0f), true);
  n.Add(trigger);
  return n;
}

NodeBlueprint Wall(const TrackStyle& st) {
  NodeBlueprint n;
  n.name = "Wall";
  n.layer = kHitLayer;
  n.tag = "HitReal";
  n.components.push_back(Comp(PieceComponentKind::FlagObject));
  // At 40 high it is well above the 25 given as out of reach for RollBarrier's top, so the lane is
  // closed. The near face stands at the row's z and the block runs 10 units on.
  BoxCollider(n, Vec3(18.0f, 40.0f, 10.0f), Vec3(0.0f, 20.0f, 5.0f), false);
  n.Add(Visual("Block", MeshKind::Box, Vec3(18.0f, 40.0f, 10.0f), Vec3(0, 20.0f, 5.0f), st.wall, st.Material("Obstacle")));
  n.Add(Visual("Cap", MeshKind::Box, Vec3(19.0f, 3.0f, 11.0f), Vec3(0, 40.5f, 5.0f), Shade(st.wall, 1.25f),
               st.Material("Obstacle")));
  return n;
}

NodeBlueprint Fire(const TrackStyle& st) {
  NodeBlueprint n;
  n.name = "fire";  // the runner's contact rules know a fire by this name
  n.layer = kHitLayer;
  n.components.push_back(Comp(PieceComponentKind::FlagObject));
  // A trigger, unlike the solid bodies of the other obstacles, so the runner isn't stopped by it.
  // No tag is set, which leaves the node's name as the mark of a fire.
  BoxCollider(n, Vec3(18.0f, 6.0f, 12.0f), Vec3(0.0f, 3.0f, 6.0f), true);
  n.Add(Visual("Embers", MeshKind::Box, Vec3(18.0f, 1.5f, 12.0f), Vec3(0, 0.75f, 6.0f), st.hazard, st.Material("Hazard")));
  for (int i = -1; i <= 1; ++i)
    n.Add(Visual("Flame", MeshKind::Sphere, Vec3(5.0f, 7.0f, 5.0f), Vec3(6.0f * static_cast<float>(i), 3.5f, 6.0f),
                 Shade(st.hazard, 1.2f), st.Material("Hazard")));
  ComponentBlueprint sparks = Comp(PieceComponentKind::ParticleSystem);
  sparks.color = st.hazard;
  n.components.push_back(sparks);
  return n;
}

// The car's trigger across the three lanes, and the marker where a ride ends.
NodeBlueprint TramcarTrigger() {
  NodeBlueprint n;
  n.name = "TramcarTrigger";
  n.components.push_back(Comp(PieceComponentKind::TrackObject));
  n.components.push_back(Comp(PieceComponentKind::TramcarPickup));
  // Spans three lanes and 20 units of height, so the lane the runner is in makes no difference.
  // The item is placed on the middle lane for that reason.
  BoxCollider(n, Vec3(3.0f * kLaneSpacing, 20.0f, 8.0f), Vec3(0.0f, 10.0f, 0.0f), true);
  return n;
}

NodeBlueprint EndTramcar() {
  NodeBlueprint n;
  n.name = "EndTramcar";  // the runner's contact rules know the end of a ride by this name
  BoxCollider(n, Vec3(3.0f * kLaneSpacing, 20.0f, 4.0f), Vec3(0.0f, 10.0f, 0.0f), true);
  return n;
}

NodeBlueprint GapVolume(const TrackStyle& st, float len) {
  NodeBlueprint n;
  n.name = st.fallName;  // the contact rules know a fall by its name
  n.layer = kHitLayer;
  n.tag = "FallCliff";
  // Runs from 26 to 6 units below the track, under the ground slabs, which are 4 thick. A runner
  // on whole ground stays clear of it and only one who has dropped through the hole touches it.
  // This node alone makes no hole: ExpandRow must also record the Gap so that AddGround leaves the
  // paving out.
  BoxCollider(n, Vec3(20.0f, 20.0f, len), Vec3(0.0f, -16.0f, len * 0.5f), true);
  n.Add(Visual("Depth", MeshKind::Box, Vec3(20.0f, 1.0f, len), Vec3(0, -9.0f, len * 0.5f), st.water, st.Material("Water")));
  return n;
}

NodeBlueprint CoinSpot(const Vec3& localOffset = Vec3(0.0f)) {
  NodeBlueprint n;
  n.name = "Coin";
  // Used by sliding rows, whose coins are children placed relative to the row. For coins placed
  // directly, At replaces this position.
  n.position = localOffset;
  n.components.push_back(Comp(PieceComponentKind::ObjPlaceholder));
  return n;
}

NodeBlueprint PowerUpSlot(const TrackStyle& st, bool outTunnel) {
  NodeBlueprint n;
  n.name = "PowerUp";
  ComponentBlueprint c = Comp(PieceComponentKind::SpawnUpgrade);
  c.outTunnel = outTunnel;
  n.components.push_back(c);
  std::string mat = st.Material("Marker");
  // The visuals share one spot and overlap, each under its own name. They are meant as
  // alternatives, not as a set to be seen together.
  Vec3 at(0.0f, 6.0f, 0.0f);
  n.Add(Visual("dailyLetter", MeshKind::Quad, Vec3(6.0f, 6.0f, 0.5f), at, {1.0f, 0.85f, 0.2f, 1.0f}, mat));
  n.Add(Visual("doubleScoreMultiplier", MeshKind::Box, Vec3(5.0f, 5.0f, 1.5f), at, {0.6f, 0.3f, 0.9f, 1.0f}, mat));
  n.Add(Visual("sprintPickup", MeshKind::Capsule, Vec3(3.0f, 7.0f, 3.0f), at, {1.0f, 0.5f, 0.1f, 1.0f}, mat));
  n.Add(Visual("shield", MeshKind::Sphere, Vec3(6.0f), at, {0.3f, 0.85f, 1.0f, 1.0f}, mat));
  n.Add(Visual("magnetBooster", MeshKind::Box, Vec3(6.0f, 5.0f, 2.0f), at, {0.9f, 0.15f, 0.2f, 1.0f}, mat));
  n.Add(Visual("mysteryBox", MeshKind::Box, Vec3(6.0f), at, {0.75f, 0.55f, 0.2f, 1.0f}, mat));
  n.Add(Visual("gem", MeshKind::Sphere, Vec3(4.0f), at, {1.0f, 0.3f, 0.7f, 1.0f}, mat));
  return n;
}

// A pickup lying in a lane, such as a jetpack.
NodeBlueprint PickupSpot(const TrackStyle& st, PropType kind) {
  NodeBlueprint n;
  // The node is named after the enum value, so pickups of different kinds can be told apart by
  // name.
  n.name = std::string(common::EnumName(kind));
  n.position = Vec3(0.0f, 6.0f, 0.0f);
  ComponentBlueprint c = Comp(PieceComponentKind::Pickup);
  c.pickup = kind;
  n.components.push_back(c);
  std::string mat = st.Material("Marker");
  n.Add(Visual("Tank", MeshKind::Capsule, Vec3(3.0f, 7.0f, 3.0f), Vec3(-2.0f, 0.0f, 0.0f), {0.85f, 0.85f, 0.9f, 1.0f}, mat));
  n.Add(Visual("Tank", MeshKind::Capsule, Vec3(3.0f, 7.0f, 3.0f), Vec3(2.0f, 0.0f, 0.0f), {0.85f, 0.85f, 0.9f, 1.0f}, mat));
  n.Add(Visual("Flame", MeshKind::Sphere, Vec3(2.5f), Vec3(0.0f, -4.5f, 0.0f), {1.0f, 0.5f, 0.1f, 1.0f}, mat));
  return n;
}

// ---------------------------------------------------------------------------
// Rows and groups

bool ParseToken(const std::string& tok, char& kind, float& amount) {
  // Splits a token into its letter and an optional number: "T4" is a train of four cars, "T" one
  // of three, "G60" a gap of 60 and "G" one of 40. Letters without a size refuse a number, so "J2"
  // fails. On failure kind and amount may already have been written and must not be used.
  if (tok.empty()) return false;
  kind = tok[0];
  amount = 0.0f;
  std::string rest = tok.substr(1);
  if (!rest.empty()) {
    char* end = nullptr;
    amount = std::strtof(rest.c_str(), &end);
    // Refuses trailing letters, as in "G40x", and sizes of zero or less. A NaN slips past this
    // test but fails the upper limits below.
    if (!end || *end != '\0' || amount <= 0.0f) return false;
  }
  switch (kind) {
    case '.':
    case 'J':
    case 'R':
    case 'C':
    case 'W':
    case 'F':
    case 'o': return rest.empty();
    case 'T':
      if (rest.empty()) amount = 3.0f;
      // The comparison with floor refuses part cars: 2.5 fails, 3 passes.
      return amount >= 1.0f && amount <= 6.0f && std::floor(amount) == amount;
    case 'G':
      if (rest.empty()) amount = 40.0f;
      return amount <= 80.0f;
    default: return false;
  }
}

// Only spaces separate tokens, and several in a row count as one, so columns can be lined up
// freely. "J  .  T2" gives three tokens. A tab would become part of a token.
std::vector<std::string> SplitTokens(const std::string& row) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : row) {
    if (c == ' ') {
      if (!cur.empty()) out.push_back(cur);
      cur.clear();
    } else {
      cur.push_back(c);
    }
  }
  if (!cur.empty()) out.push_back(cur);
  return out;
}

// Says where items go: the path their distances refer to and the list that receives its gaps. path
// and gaps point into the Ctx, so a Placing must not outlive it, and they must belong together, or
// the ground would be opened on the wrong path.
struct Placing {
  const PiecePath* path = nullptr;
  std::vector<Gap>* gaps = nullptr;
  bool inGroup = false;  // inside a randomizer, mirror or selector: ground stays whole
};

// Declared ahead because groups nest: ExpandAlternative calls it, and it leads back there through
// ExpandItem.
void ExpandItems(Ctx& ctx, const json& items, NodeBlueprint& parent, const Placing& at);

// A missing or non-numeric z is reported and read as 0, so the item is still expanded, at the
// start of the piece, and its other mistakes come to light too.
float ItemZ(Ctx& ctx, const json& item, bool required = true) {
  if (item.contains("z") && item["z"].is_number()) return item["z"].get<float>();
  if (required) ctx.Problem("an item needs a number \"z\": " + item.dump());
  return 0.0f;
}

// "J . T2" at z 100 puts a barrier in the left lane, nothing in the middle and a train 54 long in
// the right, from 100 to 154. Without exactly three tokens the lanes can't be assigned, so the
// whole row is refused.
void ExpandRow(Ctx& ctx, const json& item, NodeBlueprint& parent, const Placing& at) {
  float z = ItemZ(ctx, item);
  std::vector<std::string> tokens = SplitTokens(item["row"].get<std::string>());
  if (tokens.size() != 3) {
    ctx.Problem("row \"" + item["row"].get<std::string>() + "\" needs three lane tokens");
    return;
  }
  const TrackStyle& st = ctx.StyleAt(z);
  for (int lane = 0; lane < 3; ++lane) {
    char kind;
    float amount;
    // ParseToken knows "o", but coins belong to "coins" items, so it is refused here. A bad token
    // leaves only its own lane empty.
    if (!ParseToken(tokens[static_cast<size_t>(lane)], kind, amount) || kind == 'o') {
      ctx.Problem("row token \"" + tokens[static_cast<size_t>(lane)] + "\" is not an obstacle");
      continue;
    }
    float x = LaneX(lane);
    switch (kind) {
      case '.': break;
      case 'J': parent.Add(At(JumpBarrier(st), *at.path, z, x)); break;
      case 'R': parent.Add(At(RollBarrier(st), *at.path, z, x)); break;
      case 'T': parent.Add(At(Train(st, static_cast<int>(amount)), *at.path, z, x)); break;
      case 'C': parent.Add(At(Cart(st), *at.path, z, x)); break;
      case 'W': parent.Add(At(Wall(st), *at.path, z, x)); break;
      case 'F': parent.Add(At(Fire(st), *at.path, z, x)); break;
      case 'G':
        // Which option of a group is used isn't known here, while the ground is paved once for the
        // piece. A hole would be there whichever option came up.
        if (at.inGroup) {
          ctx.Problem("a gap cannot sit inside a randomized group (the ground is not randomized)");
          break;
        }
        parent.Add(At(GapVolume(st, amount), *at.path, z, x));
        // The volume above only catches the fall; this record opens the ground. A "G60" in lane 0
        // at z 100 becomes {0, 100, 160}.
        at.gaps->push_back({lane, z, z + amount});
        break;
      default: break;
    }
  }
}

constexpr float kLongestCoinRun = 2000.0f;

void ExpandCoins(Ctx& ctx, const json& item, NodeBlueprint& parent, const Placing& at) {
  float z = ItemZ(ctx, item);
  std::vector<std::string> tokens = SplitTokens(item["coins"].get<std::string>());
  if (tokens.size() != 3) {
    ctx.Problem("coin row \"" + item["coins"].get<std::string>() + "\" needs three lane tokens");
    return;
  }
  float to = item.value("to", z);
  float step = item.value("step", kCoinStep);
  // The lower limit also keeps the loop below moving: a step of 0 would never reach the end.
  if (step < 4.0f) {
    ctx.Problem("coin step is below 4");
    return;
  }
  // A run longer than any piece is a typing slip, and an endless one would
  // build coins until the memory ran out.
  if (!std::isfinite(to) || !std::isfinite(z) || to - z > kLongestCoinRun) {
    ctx.Problem("coin row runs longer than any piece");
    return;
  }
  float height = item.value("height", kCoinHeight);
  for (int lane = 0; lane < 3; ++lane) {
    const std::string& t = tokens[static_cast<size_t>(lane)];
    if (t == ".") continue;
    if (t != "o") {
      ctx.Problem("coin token \"" + t + "\" is not o or .");
      continue;
    }
    // The 0.01 keeps the last coin when repeated additions land slightly past the end. From z 0 to
    // 40 in steps of 10 each "o" lane gets five coins. Without "to" there is one coin, and with
    // "to" before z there is none.
    for (float s = z; s <= to + 0.01f; s += step) parent.Add(At(CoinSpot(), *at.path, s, LaneX(lane), height));
  }
}

void ExpandArc(Ctx& ctx, const json& item, NodeBlueprint& parent, const Placing& at) {
  float z = ItemZ(ctx, item);
  std::vector<std::string> tokens = SplitTokens(item["arc"].get<std::string>());
  if (tokens.size() != 3) {
    ctx.Problem("coin arc needs three lane tokens");
    return;
  }
  for (int lane = 0; lane < 3; ++lane) {
    if (tokens[static_cast<size_t>(lane)] != "o") continue;
    for (int k = 0; k <= 8; ++k) {
      // u runs from 0 to 1 over the arc, and 4u(1 - u) is a parabola that is 0 at both ends and 1
      // in the middle. Heights therefore start at 4.5, peak at 24.5 and come back to 4.5, with the
      // peak at the item's z.
      float u = static_cast<float>(k) / 8.0f;
      float h = kCoinHeight + 4.0f * u * (1.0f - u) * 20.0f;
      parent.Add(At(CoinSpot(), *at.path, z + (u - 0.5f) * kArcLength, LaneX(lane), h));
    }
  }
}

// A train that comes at the runner: head-on along a lane, or across the
// track from one side. Its body is placed by how far the runner still is,
// so it meets the runner at its spot whatever the speed. An across train
// with "blocks" stops with its front over that many lanes from its side;
// one without passes over the track before the runner comes.
void ExpandMovingTrain(Ctx& ctx, const json& item, NodeBlueprint& parent, const Placing& at) {
  float z = ItemZ(ctx, item);
  // Refused before the other members are read, so a train inside a pick, hold, mirror or anyLane
  // group gives this one problem and no node.
  if (at.inGroup) {
    ctx.Problem("a moving train cannot sit inside a randomized group");
    return;
  }
  std::string dir = item["train"].is_string() ? item["train"].get<std::string>() : std::string();
  int direction = dir == "vertical" ? 0 : dir == "acrossLTR" ? 1 : dir == "acrossRTL" ? 2 : -1;
  int cars = item.value("cars", 3);
  float speed = item.value("speed", 1.0f);
  // Written as !(speed > 0) so that a NaN is refused along with zero and negative speeds.
  if (direction < 0 || cars < 1 || cars > 6 || !(speed > 0.0f) || speed > 3.0f) {
    ctx.Problem("a moving train needs \"train\" vertical, acrossLTR or acrossRTL, 1 to 6 cars and a speed up to 3");
    return;
  }
  const TrackStyle& st = ctx.StyleAt(z);
  float len = static_cast<float>(cars) * (kCarLength + kCarGap) - kCarGap;
  NodeBlueprint body = Train(st, cars);
  // Replaces the "HitTrain" tag set by Train, so contact with a moving train can be told from
  // contact with a standing one.
  body.tag = "HitMovingTrain";
  NodeBlueprint n;
  n.name = "MovingTrain";
  ComponentBlueprint c = Comp(PieceComponentKind::MovingTrain);
  c.direction = direction;
  c.speed = speed;
  c.trainCount = static_cast<float>(cars);
  c.stopDistance = item.value("stopDistance", 100.0f);
  float x = 0.0f, yaw = 0.0f;
  if (direction == 0) {
    int lane = item.value("lane", 1);
    if (lane < 0 || lane > 2) {
      ctx.Problem("a head-on train's lane must be 0, 1 or 2");
      return;
    }
    x = LaneX(lane);
    c.willStop = item.value("willStop", false);
  } else {
    int blocks = item.value("blocks", 0);
    if (blocks < 0 || blocks > 2) {
      ctx.Problem("an across train blocks 0, 1 or 2 lanes");
      return;
    }
    float side = direction == 1 ? -1.0f : 1.0f;  // where it comes from
    c.willStop = blocks > 0;
    // Stopping: its front just covers the lanes it blocks. Passing: its
    // spot lies so far out on the other side that the whole train is off the
    // track when the runner gets there.
    float front = blocks == 1 ? -10.0f : blocks == 2 ? 10.0f : kTrackHalfWidth + 12.0f + len;
    x = side * front;
    yaw = direction == 1 ? -90.0f : 90.0f;
  }
  n.components.push_back(c);
  // The body hangs below the moving node rather than being that node, so the component and the
  // collider sit on different nodes.
  n.Add(std::move(body));
  NodeBlueprint placed = At(std::move(n), *at.path, z, x);
  // Must follow At, which sets the rotation from the path alone. Adding the turn lets a train
  // cross at right angles wherever the path is heading.
  placed.euler.y += yaw;
  parent.Add(std::move(placed));
}

// A row of coins sliding towards the runner (they meet at the row's spot).
void ExpandSlide(Ctx& ctx, const json& item, NodeBlueprint& parent, const Placing& at) {
  float z = ItemZ(ctx, item);
  std::vector<std::string> tokens = SplitTokens(item["slide"].get<std::string>());
  float to = item.value("to", z + 80.0f);
  float speed = item.value("speed", 0.5f);
  float step = item.value("step", kCoinStep);
  // Needs "to" at or after z. By default a row runs 80 units in steps of 10, which makes nine
  // coins.
  if (tokens.size() != 3 || !(speed > 0.0f) || speed > 3.0f || step < 4.0f || to < z) {
    ctx.Problem("a sliding row needs three lane tokens, a speed up to 3 and a \"to\" after its \"z\"");
    return;
  }
  for (int lane = 0; lane < 3; ++lane) {
    if (tokens[static_cast<size_t>(lane)] != "o") continue;
    NodeBlueprint n;
    n.name = "MovingCoin";
    ComponentBlueprint c = Comp(PieceComponentKind::MovingCoin);
    c.speed = speed;
    n.components.push_back(c);
    NodeBlueprint row;
    row.name = "Row";
    // Distances start at 0 because the coins are relative to the node that At places at z. The row
    // is therefore straight along the heading at z and doesn't follow a bend, unlike an ordinary
    // coin row, whose coins are each placed on the path.
    for (float s = 0.0f; s <= to - z + 0.01f; s += step) row.Add(CoinSpot(Vec3(0.0f, kCoinHeight, s)));
    n.Add(std::move(row));
    parent.Add(At(std::move(n), *at.path, z, LaneX(lane)));
  }
}

// An alternative of a group: an item list or a single item.
void ExpandAlternative(Ctx& ctx, const json& alt, NodeBlueprint& option, const Placing& at) {
  if (alt.is_array()) {
    ExpandItems(ctx, alt, option, at);
  } else if (alt.is_object()) {
    // Wraps a single item in a list of one, so both spellings take the same route and get the same
    // checks.
    ExpandItems(ctx, json::array({alt}), option, at);
  } else {
    ctx.Problem("a group alternative is neither an item nor a list of items");
  }
}

// The length a zone item names, at least `least` long.
float ZoneLength(Ctx& ctx, const json& value, float least, const std::string& what) {
  float len = value.is_number() ? value.get<float>() : 0.0f;
  // A length that is too short, or no number at all (read as 0), is reported but still returned,
  // so the caller builds the zone with the figure it was given.
  if (len < least) ctx.Problem(what + " needs a length of " + std::to_string(static_cast<int>(least)) + " or more");
  return len;
}

// A stretch of track under a bridge ("underpass": too low to jump in) or
// through a tunnel ("tunnel": walls and a roof above a jump's reach), from z
// over the given length, straight along the path where it starts.
NodeBlueprint CoveredZone(Ctx& ctx, const json& item, const Placing& at) {
  const TrackStyle& st = *ctx.style;
  bool under = item.contains("underpass");
  float z = ItemZ(ctx, item);
  float len = ZoneLength(ctx, under ? item["underpass"] : item["tunnel"], 20.0f, under ? "an underpass" : "a tunnel");
  NodeBlueprint zone;
  zone.name = under ? "Underpass" : "Tunnel";
  zone.tag = under ? "Underpass" : "Subway";
  // The runner's jump is refused below the bridge: the trigger reaches up to it.
  float clear = under ? 28.0f : 44.0f;
  BoxCollider(zone, Vec3(2.0f * kTrackHalfWidth, clear, len), Vec3(0.0f, clear * 0.5f, len * 0.5f), true);
  const std::string mat = st.Material("Scenery");
  zone.Add(Visual("Deck", MeshKind::Box, Vec3(2.0f * kTrackHalfWidth + 24.0f, 5.0f, len), Vec3(0.0f, clear + 3.5f, len * 0.5f),
                  st.scenery, mat));
  zone.Add(Visual("DeckEdge", MeshKind::Box, Vec3(2.0f * kTrackHalfWidth + 24.4f, 1.6f, 1.0f),
                  Vec3(0.0f, clear + 1.4f, -0.4f), st.accent, st.Material("Marker")));
  for (float side : {-1.0f, 1.0f}) {
    float x = side * (kTrackHalfWidth + 9.0f);
    if (under) {
      // One pair of pillars 3 units in from each end leaves the sides open, where a tunnel has
      // walls along its full length.
      for (float along : {3.0f, len - 3.0f})
        zone.Add(Visual("Pillar", MeshKind::Box, Vec3(5.0f, clear + 1.0f, 5.0f), Vec3(x, clear * 0.5f, along), st.wall, mat));
    } else {
      zone.Add(Visual("Wall", MeshKind::Box, Vec3(4.0f, clear + 1.0f, len), Vec3(x, clear * 0.5f, len * 0.5f), st.wall, mat));
    }
  }
  return At(zone, *at.path, z, 0.0f);
}

// A marker the runner's contact rules know by its name: a thin trigger across
// the whole track on the default layer, so the data check reads it as
// bookkeeping rather than as something to dodge.
NodeBlueprint ZoneMarker(const char* name, float along) {
  NodeBlueprint n;
  n.name = name;
  // The position is relative to the zone, which At places later, so along counts from the zone's
  // start and not from the piece's.
  n.position = Vec3(0.0f, 0.0f, along);
  BoxCollider(n, Vec3(2.0f * kTrackHalfWidth + 20.0f, 20.0f, 4.0f), Vec3(0.0f, 10.0f, 0.0f), true);
  return n;
}

// A stretch with a wall on each side to run along ("sideRun": the runner may
// step off an edge lane onto the wall) or a chute down the middle lane
// ("chute": the runner slides along it), from z over the given length,
// straight along the path where it starts. On the wall or in the chute the
// runner glides at the path's height, so a gap under it is no threat; the
// side-run zone's fall marker sits a little in, where a runner left on the
// track comes back under gravity before the first gap.
NodeBlueprint RunZone(Ctx& ctx, const json& item, const Placing& at) {
  const TrackStyle& st = *ctx.style;
  // Both kinds share this function, and "sideRun" decides. ExpandItem only calls it when one of
  // the two is there, so the other case must be a chute.
  bool side = item.contains("sideRun");
  float z = ItemZ(ctx, item);
  float len = ZoneLength(ctx, side ? item["sideRun"] : item["chute"], 60.0f, side ? "a side-run zone" : "a chute");
  NodeBlueprint zone;
  zone.name = side ? "SideRun" : "Chute";
  const std::string mat = st.Material("Scenery");
  const std::string marker = st.Material("Marker");
  if (side) {
    zone.Add(ZoneMarker("runSideCollider", 0.0f));
    // The least length of 60 leaves room for this marker at 24 between the entry and the exit.
    zone.Add(ZoneMarker("runSideFall", 24.0f));
    zone.Add(ZoneMarker("exitrunside", len));
    for (float s : {-1.0f, 1.0f}) {
      // The wall is 3 thick, so its inner face lies 1.5 from this centre towards the track. The
      // stripe is 0.6 thick and shifted by 1.8, which sets it exactly on that face.
      float x = s * (kTrackHalfWidth + 6.0f);
      zone.Add(Visual("RunWall", MeshKind::Box, Vec3(3.0f, 30.0f, len), Vec3(x, 15.0f, len * 0.5f), st.wall, mat));
      // The stripe at running height says where the feet go.
      zone.Add(Visual("RunStripe", MeshKind::Box, Vec3(0.6f, 2.0f, len), Vec3(x - s * 1.8f, 8.0f, len * 0.5f), st.accent,
                      marker));
    }
  } else {
    zone.Add(ZoneMarker("runhuaCollider", 0.0f));
    zone.Add(ZoneMarker("exitrunhua", len));
    // A polished trough with low lips: low enough to step over into a side lane.
    zone.Add(Visual("ChuteBed", MeshKind::Box, Vec3(kLaneSpacing - 4.0f, 0.4f, len), Vec3(0.0f, 0.2f, len * 0.5f), st.water,
                    st.Material("Water")));
    for (float s : {-1.0f, 1.0f})
      zone.Add(Visual("ChuteLip", MeshKind::Box, Vec3(1.2f, 1.6f, len), Vec3(s * (kLaneSpacing * 0.5f - 1.0f), 0.8f, len * 0.5f),
                      st.accent, marker));
    zone.Add(Visual("ChuteMouth", MeshKind::Box, Vec3(kLaneSpacing + 2.0f, 1.0f, 3.0f), Vec3(0.0f, 0.5f, 0.0f), st.accent,
                    marker));
  }
  return At(zone, *at.path, z, 0.0f);
}

// Finds what an item is by testing for its content members in turn, and the first match wins: an
// item with both "row" and "coins" is a row, and its coins are left out. Add a new content member
// both to this chain and to kKeys, or it is reported as unknown.
void ExpandItem(Ctx& ctx, const json& item, NodeBlueprint& parent, const Placing& at) {
  if (!item.is_object()) {
    ctx.Problem("a row item is not an object");
    return;
  }
  static const std::set<std::string> kKeys = {"z",    "row",   "coins",  "to",       "step",     "height", "arc",
                                              "powerup", "outTunnel", "pick", "hold", "mirror", "anyLane",
                                              "checkpoint", "tutorialVolume", "length", "pickup", "lane",
                                              "train", "cars", "speed", "willStop", "stopDistance", "blocks", "slide",
                                              "text", "arrow", "arrowSeconds", "allowHelmet", "endTutorial", "isSkill",
                                              "skillTime", "tramcar", "endTramcar", "underpass", "tunnel",
                                              "sideRun", "chute"};
  // Unknown members are reported without giving the item up, so it is still expanded with the
  // members that are known.
  for (auto it = item.begin(); it != item.end(); ++it)
    if (!kKeys.count(it.key())) ctx.Problem("row item has an unknown member \"" + it.key() + "\"");
  // Starts from a copy of at, so path and gap list carry over, and a group inside a group keeps
  // the flag. Only pick, hold, mirror and anyLane pass inner on; the other items use at itself.
  Placing inner = at;
  inner.inGroup = true;
  if (item.contains("row")) {
    ExpandRow(ctx, item, parent, at);
  } else if (item.contains("coins")) {
    ExpandCoins(ctx, item, parent, at);
  } else if (item.contains("arc")) {
    ExpandArc(ctx, item, parent, at);
  } else if (item.contains("powerup")) {
    float z = ItemZ(ctx, item);
    // The value is itself the lane number. Here a non-number throws, and the whole entry is given
    // up.
    int lane = item["powerup"].get<int>();
    if (lane < 0 || lane > 2) {
      ctx.Problem("powerup lane must be 0, 1 or 2");
      return;
    }
    parent.Add(At(PowerUpSlot(ctx.StyleAt(z), item.value("outTunnel", true)), *at.path, z, LaneX(lane)));
  } else if (item.contains("train")) {
    ExpandMovingTrain(ctx, item, parent, at);
  } else if (item.contains("slide")) {
    ExpandSlide(ctx, item, parent, at);
  } else if (item.contains("pickup")) {
    float z = ItemZ(ctx, item);
    int lane = item.value("lane", 1);
    auto kind = common::ParseEnum<PropType>(item["pickup"].is_string() ? item["pickup"].get<std::string>() : std::string());
    if (!kind || !PickupKindIsPlaceable(*kind) || lane < 0 || lane > 2) {
      ctx.Problem("pickup needs a kind that has a pickup and a lane 0, 1 or 2");
      return;
    }
    // The height is given here because At replaces the position that PickupSpot set.
    parent.Add(At(PickupSpot(ctx.StyleAt(z), *kind), *at.path, z, LaneX(lane), 6.0f));
  } else if (item.contains("tramcar") || item.contains("endTramcar")) {
    float z = ItemZ(ctx, item);
    parent.Add(At(item.contains("tramcar") ? TramcarTrigger() : EndTramcar(), *at.path, z, LaneX(1)));
  } else if (item.contains("pick") || item.contains("hold")) {
    bool hold = item.contains("hold");
    const json& alts = hold ? item["hold"] : item["pick"];
    if (!alts.is_array() || alts.empty()) {
      ctx.Problem(std::string(hold ? "hold" : "pick") + " needs a list of alternatives");
      return;
    }
    // Another count is reported, but the group is still built from what is there.
    if (hold && alts.size() != 6) ctx.Problem("hold needs exactly six alternatives (its pattern names six)");
    NodeBlueprint g;
    g.name = hold ? "Hold" : "Pick";
    ComponentBlueprint c = Comp(hold ? PieceComponentKind::RandomizerHold : PieceComponentKind::RandomizerOne);
    int k = 0;
    for (const json& alt : alts) {
      NodeBlueprint option;
      // Names count up from Option0 in the order of the list. A hold also stores them in refs in
      // that order, so the place of an alternative in the file carries meaning and reordering it
      // changes the group.
      option.name = "Option" + std::to_string(k++);
      ExpandAlternative(ctx, alt, option, inner);
      if (hold) c.refs.push_back(option.name);
      g.Add(std::move(option));
    }
    // Added after the loop because push_back stores a copy: names put into c later would not reach
    // the node.
    g.components.push_back(c);
    parent.Add(std::move(g));
  } else if (item.contains("mirror")) {
    NodeBlueprint g;
    g.name = "Mirror";
    g.components.push_back(Comp(PieceComponentKind::Mirror));
    ExpandAlternative(ctx, item["mirror"], g, inner);
    parent.Add(std::move(g));
  } else if (item.contains("anyLane")) {
    const json& a = item["anyLane"];
    NodeBlueprint g;
    g.name = "AnyLane";
    ComponentBlueprint c = Comp(PieceComponentKind::SelectorOffset);
    std::string allow = a.value("allow", std::string("LMR"));
    c.left = allow.find('L') != std::string::npos;
    c.mid = allow.find('M') != std::string::npos;
    c.right = allow.find('R') != std::string::npos;
    g.components.push_back(c);
    if (a.contains("items")) ExpandAlternative(ctx, a["items"], g, inner);
    if (a.contains("checkpoint")) {
      // This checkpoint is a bare z on the middle lane. It becomes part of the group and, unlike
      // the standalone one below, isn't entered in the blueprint's own checkpoint list.
      float z = a["checkpoint"].get<float>();
      NodeBlueprint cp;
      cp.name = "CheckPoint";
      ComponentBlueprint cc = Comp(PieceComponentKind::CheckPoint);
      cc.points.push_back({1, z});
      cp.components.push_back(cc);
      g.Add(At(cp, *at.path, z, 0.0f));
    }
    parent.Add(std::move(g));
  } else if (item.contains("checkpoint")) {
    float z = ItemZ(ctx, item);
    std::string lanes = item["checkpoint"].get<std::string>();
    NodeBlueprint cp;
    cp.name = "CheckPoint";
    ComponentBlueprint cc = Comp(PieceComponentKind::CheckPoint);
    // Each digit names a lane, so "02" gives points in lanes 0 and 2 at the same z. Characters
    // outside 0 to 2 are skipped, and only a text without any valid lane is reported.
    for (char c : lanes)
      if (c >= '0' && c <= '2') cc.points.push_back({c - '0', z});
    if (cc.points.empty()) ctx.Problem("checkpoint needs lanes such as \"012\"");
    cp.components.push_back(cc);
    parent.Add(At(cp, *at.path, z, 0.0f));
    // The blueprint's list holds one lane per checkpoint, the first one named, or the middle when
    // none was valid. The component keeps all of them.
    ctx.blueprint.checkPoints.push_back({cc.points.empty() ? 1 : cc.points.front().TrackNumber, z});
  } else if (item.contains("underpass") || item.contains("tunnel")) {
    parent.Add(CoveredZone(ctx, item, at));
  } else if (item.contains("sideRun") || item.contains("chute")) {
    parent.Add(RunZone(ctx, item, at));
  } else if (item.contains("tutorialVolume")) {
    float z = ItemZ(ctx, item);
    float len = item.value("length", 20.0f);
    NodeBlueprint v;
    v.name = "Tutorial" + item["tutorialVolume"].get<std::string>();
    BoxCollider(v, Vec3(60.0f, 30.0f, len), Vec3(0.0f, 15.0f, len * 0.5f), true);
    ComponentBlueprint lesson = Comp(PieceComponentKind::Tutorial);
    TutorialBlueprint& t = lesson.tutorial;
    t.text = item.value("text", std::string());
    common::LanguageKey key;
    // Only checks that the text names a known key; the key itself isn't kept. An empty text is
    // allowed, which lets a lesson show just an arrow.
    if (!t.text.empty() && !common::LanguageKeyFromName(t.text, key))
      ctx.Problem("tutorial text \"" + t.text + "\" is not a text key");
    // The arrow's roll in degrees: 0 points up, 90 left, -90 right.
    if (item.contains("arrow") && item["arrow"].is_number()) {
      // The flag is needed because a roll of 0 is a real direction and can't stand for "no arrow".
      t.arrow = true;
      t.arrowRoll = item["arrow"].get<float>();
    }
    t.arrowSeconds = item.value("arrowSeconds", 1.0f);
    t.allowHelmet = item.value("allowHelmet", false);
    t.endTutorial = item.value("endTutorial", false);
    t.isSkill = item.value("isSkill", false);
    t.skillTime = item.value("skillTime", 0.0f);
    v.components.push_back(lesson);
    parent.Add(At(v, *at.path, z, 0.0f));
  } else {
    // Reached by an item such as {"z": 100}, whose members are known but say nothing about what to
    // place. The whole item is quoted so that it can be found in the file.
    ctx.Problem("row item " + item.dump() + " has no content");
  }
}

void ExpandItems(Ctx& ctx, const json& items, NodeBlueprint& parent, const Placing& at) {
  if (!items.is_array()) {
    ctx.Problem("rows must be a list");
    return;
  }
  for (const json& item : items) ExpandItem(ctx, item, parent, at);
}

// ---------------------------------------------------------------------------
// Ground, scenery and the fixed furniture of each shape

struct Chunk {
  // a and b are points in piece space, while sa and sb are the matching distances along the path.
  // The two pairs must be cut together, since gaps and styles are looked up by distance and slabs
  // are built from the points.
  Vec3 a, b;        // straight run of the path
  float sa, sb;     // distances along the path
  float extendA = 0.0f, extendB = 0.0f;  // paving past the ends (square corners)
};

// Turns a path into straight runs to pave. It joins segments that go the same way, splits at the
// style change, clips to the stretch asked for and cuts long runs into short parts. A transition
// 240 long splits at 60 into 60 and 180, and the 180 becomes two parts of 90, so three chunks come
// back.
std::vector<Chunk> Chunks(const PiecePath& path, float from, float to, float breakAt) {
  std::vector<Chunk> out;
  const auto& pts = path.points();
  if (pts.size() < 2) return out;
  auto dirOf = [&](size_t i) { return engine::Normalize(pts[i] - pts[i - 1]); };
  size_t start = 1;
  while (start < pts.size()) {
    size_t end = start;
    // Each further segment is compared with the first one of the run, not with its neighbour, so a
    // gentle bend can't creep into a straight. The limit allows about half a degree. Joining
    // matters because MakeShape puts extra points on straight stretches for the turn window and
    // the sky change.
    Vec3 d = dirOf(start);
    while (end + 1 < pts.size() && glm::dot(dirOf(end + 1), d) > 0.99996f) ++end;
    Chunk c{pts[start - 1], pts[end], path.DistanceAt(start - 1), path.DistanceAt(end)};
    // Split at the style change of a transition so each half has its own look.
    if (breakAt > c.sa + 0.5f && breakAt < c.sb - 0.5f) {
      Vec3 mid = path.At(breakAt).position;
      out.push_back({c.a, mid, c.sa, breakAt});
      out.push_back({mid, c.b, breakAt, c.sb});
    } else {
      out.push_back(c);
    }
    start = end + 1;
  }
  // Clip to [from, to].
  std::vector<Chunk> clipped;
  for (Chunk c : out) {
    // Drops runs that only touch the limits. Without the tolerance, a branch that starts at the
    // corner could get a sliver of the shared run-in.
    if (c.sb <= from + 0.01f || c.sa >= to - 0.01f) continue;
    if (c.sa < from) {
      c.a = path.At(from).position;
      c.sa = from;
    }
    if (c.sb > to) {
      c.b = path.At(to).position;
      c.sb = to;
    }
    // Long slabs never turn opaque (a renderer as long as the track's opaque
    // reach stays fading), so straight runs are cut into short slabs.
    int parts = std::max(1, static_cast<int>(std::ceil((c.sb - c.sa) / kMaxSlabLength)));
    // Positions and distances are cut by the same fractions, so they stay in step. A run of 240
    // needs ceil(2.4) = 3 parts of 80 each. The next part starts with the same u that ended this
    // one, so no gap opens between them.
    for (int k = 0; k < parts; ++k) {
      float u0 = static_cast<float>(k) / static_cast<float>(parts), u1 = static_cast<float>(k + 1) / static_cast<float>(parts);
      Chunk part = c;
      part.a = c.a + (c.b - c.a) * u0;
      part.b = c.a + (c.b - c.a) * u1;
      part.sa = c.sa + (c.sb - c.sa) * u0;
      part.sb = c.sa + (c.sb - c.sa) * u1;
      clipped.push_back(part);
    }
  }
  return clipped;
}

// Lays a box along part of a chunk. u0 and u1 are lengths from the chunk's start, x is the shift
// to the right and yTop is the height of the upper face, not of the centre. The chunk's direction
// gives both yaw and pitch, so slabs lie on a slope where At would leave them level.
NodeBlueprint Slab(const std::string& name, const Chunk& c, float u0, float u1, float x, float width, float depth,
              float yTop, const Color& color, const std::string& material, bool collider) {
  Vec3 d = c.b - c.a;
  float len = glm::length(d);
  Vec3 dir = len > 1e-5f ? d / len : Vec3(0, 0, 1);
  Vec3 flat(dir.x, 0.0f, dir.z);
  float flatLen = glm::length(flat);
  // A chunk that went straight up would have no level direction to take a right-hand side from, so
  // x is used then instead of dividing by zero.
  Vec3 right = flatLen > 1e-6f ? glm::normalize(glm::cross(engine::kUp, flat / flatLen)) : Vec3(1, 0, 0);
  // u0..u1 along the chunk, measured from c.a (negative and beyond len pave past the ends).
  Vec3 p0 = c.a + dir * u0, p1 = c.a + dir * u1;
  NodeBlueprint n;
  n.name = name;
  n.position = (p0 + p1) * 0.5f + right * x;
  float yaw = engine::Atan2(dir.x, dir.z) * engine::kRad2Deg;
  float pitch = engine::Atan2(dir.y, std::max(flatLen, 1e-6f)) * engine::kRad2Deg;
  // The pitch is negated because a positive turn about x tips the far end down. A default slope
  // climbs 40 over 160, about 14 degrees, and gets -14.
  n.euler = Vec3(-pitch, yaw, 0.0f);
  float length = (u1 - u0) + 0.6f;  // a little overlap hides seams between slabs
  MeshBlueprint m;
  m.kind = MeshKind::Box;
  m.size = Vec3(width, depth, length);
  // Hangs the box below its upper face: ground 4 deep with yTop 0 has its centre at -2, so the
  // surface runs at the path's own height.
  m.offset = Vec3(0.0f, yTop - depth * 0.5f, 0.0f);
  m.color = color;
  m.material = material;
  n.mesh = m;
  // The collider takes the mesh's size and offset, overlap included, so neighbouring ground
  // colliders leave no crack where they meet in a straight line.
  if (collider) BoxCollider(n, m.size, m.offset, false);
  return n;
}

// Paves one path from the distance from to its end, cutting out the gaps that were recorded. It
// must run after the rows are expanded, or the gap list is still empty. A junction calls it twice,
// with the branch starting where the paths part, so the shared run-in isn't laid a second time.
void AddGround(Ctx& ctx, NodeBlueprint& root, const PiecePath& path, float from, const std::vector<Gap>& gaps,
               const char* label) {
  NodeBlueprint ground;
  ground.name = std::string("Ground") + label;
  std::vector<Chunk> chunks = Chunks(path, from, path.length(), ctx.styleSwitch);
  for (Chunk& c : chunks) {
    if (ctx.shape.square && ctx.shape.corner >= 0.0f) {
      // Pave the square at the corner: the run-in goes past the corner point
      // and the run-out starts before it.
      if (std::fabs(c.sb - ctx.shape.corner) < 0.5f) c.extendB = kCornerReach;
      if (std::fabs(c.sa - ctx.shape.corner) < 0.5f) c.extendA = kCornerReach;
    }
    float len = glm::length(c.b - c.a);
    // The middle of the chunk decides its look. That is clear-cut because Chunks has already split
    // the run at the style change.
    const TrackStyle& st = ctx.StyleAt((c.sa + c.sb) * 0.5f);
    // A chunk touched by any gap is laid lane by lane, without rails or lane lines, which would
    // otherwise hang over the hole. The corner paving counts as part of the chunk here.
    bool cut = false;
    for (const Gap& g : gaps)
      if (g.s1 > c.sa - c.extendA && g.s0 < c.sb + c.extendB) cut = true;
    float u0 = -c.extendA, u1 = len + c.extendB;
    // In the square of a corner only the way out is railed: the rails in end
    // at its edge, so the runner sees the rails it must turn onto cross its way
    // instead of a grid of both.
    float railEnd = c.extendB > 0.0f ? len - kCornerReach : u1;
    if (!cut) {
      ground.Add(Slab("Ground", c, u0, u1, 0.0f, 2.0f * kTrackHalfWidth, 4.0f, 0.0f, st.ground, st.Material("Ground"), true));
      if (st.rails) {
        for (int lane = 0; lane < 3; ++lane) {
          for (float side : {-4.0f, 4.0f})
            ground.Add(Slab("Rail", c, u0, railEnd, LaneX(lane) + side, 1.2f, 0.8f, 0.8f, kRailSteel, st.Material("Lane"), false));
          // Sleepers under the rails: the ground's motion reads at speed.
          NodeBlueprint ties = Slab("Sleepers", c, u0, railEnd, LaneX(lane), 13.0f, 0.5f, 0.3f, Shade(st.ground, 0.62f),
                               st.Material("Lane"), false);
          float span = railEnd - u0;
          // Slab made one board as long as the run. This cuts it to the length of a single
          // sleeper, and the repeat figures below stand for the others, so one node serves a whole
          // lane.
          ties.mesh->size.z = 2.2f;
          // The spacing is stretched so that whole sleepers fill the run: 80 / 9 gives 8 sleepers,
          // 10 apart. The lower limit of 1 keeps the division below away from zero.
          ties.mesh->repeatCount = std::max(1, static_cast<int>(span / kSleeperStep));
          ties.mesh->repeatStep = span / static_cast<float>(ties.mesh->repeatCount);
          ground.Add(std::move(ties));
        }
      } else {
        for (float x : {-10.0f, 10.0f})
          ground.Add(Slab("LaneLine", c, u0, railEnd, x, 1.2f, 0.3f, 0.15f, st.lane, st.Material("Lane"), false));
      }
    } else {
      for (int lane = 0; lane < 3; ++lane) {
        // Starts with the whole run and takes the lane's gaps out one after another. For a chunk
        // from 80 to 160 and a gap from 100 to 140, gs is 20 and ge is 60, so the span 0 to 80
        // becomes 0 to 20 and 60 to 80. Each gap works on what the last one left, so overlapping
        // gaps need no special care.
        std::vector<std::pair<float, float>> spans = {{u0, u1}};
        for (const Gap& g : gaps) {
          if (g.lane != lane) continue;
          float gs = g.s0 - c.sa, ge = g.s1 - c.sa;
          std::vector<std::pair<float, float>> next;
          for (auto [a, b] : spans) {
            if (ge <= a || gs >= b) {
              next.push_back({a, b});
              continue;
            }
            if (gs > a) next.push_back({a, gs});
            if (ge < b) next.push_back({ge, b});
          }
          spans = std::move(next);
        }
        // Leftovers of half a unit or less aren't laid; they would be specks of ground at the edge
        // of a hole.
        for (auto [a, b] : spans)
          if (b - a > 0.5f)
            ground.Add(Slab("Ground", c, a, b, LaneX(lane), kLaneSpacing, 4.0f, 0.0f, st.ground, st.Material("Ground"), true));
      }
    }
    // The verges are laid whole even beside a gap. Each is 12 wide and centred 6 beyond the
    // track's edge, so it begins where the track ends, half a unit lower.
    for (float side : {-1.0f, 1.0f})
      ground.Add(Slab("Verge", c, u0, u1, side * (kTrackHalfWidth + 6.0f), 12.0f, 3.0f, -0.5f, st.verge,
                      st.Material("Verge"), false));
    if (st.env == EnvType::Mine && len > 20.0f)
      for (float side : {-1.0f, 1.0f})
        ground.Add(Slab("CaveWall", c, u0, u1, side * 52.0f, 12.0f, 70.0f, 60.0f, st.scenery, st.Material("Scenery"), false));
  }
  root.Add(std::move(ground));
}

// Tests the sideways distance to both paths of a junction. A point well clear of the spot it was
// measured from can still land on another leg of a bend or on the other branch, which is why
// AddScenery has to ask.
bool NearTrack(const Ctx& ctx, const Vec3& p, float clearance) {
  float s, lat, h;
  ctx.main.Project(p, s, lat, h);
  if (std::fabs(lat) < clearance) return true;
  if (ctx.shape.hasAlt) {
    ctx.alt.Project(p, s, lat, h);
    if (std::fabs(lat) < clearance) return true;
  }
  return false;
}

// Builds one item in the style's look. The number of draws depends on the kind and environment, so
// a change to one item's draws shifts the scenery that follows in the same piece.
void AddSceneryItem(const TrackStyle& st, NodeBlueprint& decor, const Vec3& p, float yaw, Scatter& r) {
  NodeBlueprint item;
  item.name = "Scenery";
  item.position = p;
  item.euler = Vec3(0.0f, yaw + r.Range(-40.0f, 40.0f), 0.0f);
  std::string wood = st.Material("Scenery"), leaf = st.Material("Foliage");
  int kind = r.Pick(3);
  switch (st.env) {
    case EnvType::Forest:
      // Two of the three kinds give a tree, so about two in three items are trees and the rest
      // bushes.
      if (kind < 2) {
        float h = r.Range(16.0f, 26.0f);
        item.Add(Visual("Trunk", MeshKind::Cylinder, Vec3(3.0f, h, 3.0f), Vec3(0, h * 0.5f, 0), st.scenery, wood));
        float c = r.Range(13.0f, 19.0f);
        item.Add(Visual("Crown", MeshKind::Sphere, Vec3(c, c * 0.9f, c), Vec3(0, h + c * 0.3f, 0), Shade(st.foliage, r.Range(0.85f, 1.15f)), leaf));
      } else {
        item.Add(Visual("Bush", MeshKind::Sphere, Vec3(10.0f, 6.0f, 10.0f), Vec3(0, 3.0f, 0), Shade(st.foliage, 1.2f), leaf));
      }
      break;
    case EnvType::Mine:
      if (kind == 0) {
        item.Add(Visual("Crate", MeshKind::Box, Vec3(8.0f), Vec3(0, 4.0f, 0), st.scenery, wood));
      } else if (kind == 1) {
        item.Add(Visual("OrePile", MeshKind::Sphere, Vec3(14.0f, 7.0f, 12.0f), Vec3(0, 3.0f, 0), st.foliage, leaf));
        item.Add(Visual("Ore", MeshKind::Sphere, Vec3(3.0f), Vec3(2.0f, 6.5f, 1.0f), st.trainTrim, st.Material("Marker")));
      } else {
        item.Add(Visual("LampPost", MeshKind::Box, Vec3(1.5f, 16.0f, 1.5f), Vec3(0, 8.0f, 0), st.scenery, wood));
        item.Add(Visual("Lamp", MeshKind::Sphere, Vec3(3.5f), Vec3(0, 16.5f, 0), st.accent, st.Material("Marker")));
      }
      break;
    case EnvType::Rock:
      if (kind == 0) {
        float w = r.Range(16.0f, 26.0f), h = r.Range(20.0f, 44.0f);
        item.Add(Visual("Mesa", MeshKind::Box, Vec3(w, h, w * 0.8f), Vec3(0, h * 0.5f, 0), Shade(st.scenery, r.Range(0.9f, 1.2f)), wood));
      } else if (kind == 1) {
        float b = r.Range(9.0f, 17.0f);
        item.Add(Visual("Boulder", MeshKind::Sphere, Vec3(b, b * 0.8f, b), Vec3(0, b * 0.35f, 0), st.scenery, wood));
      } else {
        item.Add(Visual("Cactus", MeshKind::Cylinder, Vec3(3.0f, 14.0f, 3.0f), Vec3(0, 7.0f, 0), st.foliage, leaf));
        item.Add(Visual("Arm", MeshKind::Cylinder, Vec3(2.2f, 6.0f, 2.2f), Vec3(2.6f, 9.0f, 0), st.foliage, leaf));
      }
      break;
    case EnvType::Snow:
    // None shares the snow scenery, as it shares the snow fence in JumpBarrier.
    case EnvType::None:
      if (kind < 2) {
        float h = r.Range(8.0f, 12.0f);
        item.Add(Visual("Trunk", MeshKind::Cylinder, Vec3(2.5f, h, 2.5f), Vec3(0, h * 0.5f, 0), st.scenery, wood));
        item.Add(Visual("Boughs", MeshKind::Sphere, Vec3(14.0f, 12.0f, 14.0f), Vec3(0, h + 4.0f, 0), st.foliage, leaf));
        item.Add(Visual("Top", MeshKind::Sphere, Vec3(8.0f, 9.0f, 8.0f), Vec3(0, h + 12.0f, 0), Shade(st.verge, 0.97f), st.Material("Verge")));
      } else {
        NodeBlueprint ice = Visual("Ice", MeshKind::Box, Vec3(6.0f, 14.0f, 6.0f), Vec3(0, 6.0f, 0), st.wall, st.Material("Obstacle"));
        ice.euler = Vec3(15.0f, 0.0f, 20.0f);
        item.Add(ice);
      }
      break;
  }
  decor.Add(std::move(item));
}

// Walks along the main path in random steps of 22 to 38 units and tries both sides at each stop.
// The branch of a junction isn't walked, but NearTrack keeps things off it.
void AddScenery(Ctx& ctx, NodeBlueprint& root) {
  NodeBlueprint decor;
  decor.name = "Decor";
  float L = ctx.main.length();
  // True within 45 units of a corner or fork, so nothing crowds the signs and walls there or hides
  // the way out.
  auto quiet = [&](float s) {
    for (float q : ctx.quietZones)
      if (std::fabs(s - q) < 45.0f) return true;
    return false;
  };
  for (float s = 10.0f; s < L - 4.0f; s += ctx.scatter.Range(22.0f, 38.0f)) {
    PathFrame f = ctx.main.At(s);
    const TrackStyle& st = ctx.StyleAt(s);
    for (float side : {-1.0f, 1.0f}) {
      // Leaves about one side in five empty, so the row doesn't look regular. The test comes
      // before the other draws, and a skipped side therefore uses up just this one number.
      if (ctx.scatter.Next() < 0.2f) continue;
      Vec3 p = f.position + f.right * (side * ctx.scatter.Range(48.0f, 80.0f));
      // Checked after the draw for p, so the random sequence moves on whether or not the spot is
      // used.
      if (NearTrack(ctx, p, 44.0f) || quiet(s)) continue;
      AddSceneryItem(st, decor, p, f.yaw, ctx.scatter);
    }
    // The modulo allows supports in the first 38 units of every 60, which breaks them into groups.
    // The draw comes last and is only made when the other tests pass, so reordering them would
    // change the scenery of mine pieces.
    if (st.env == EnvType::Mine && !quiet(s) && std::fmod(s, 60.0f) < 38.0f && ctx.scatter.Next() < 0.6f) {
      // Timber supports over the track: high above any jump, never touched.
      NodeBlueprint frame;
      frame.name = "Support";
      frame.position = f.position;
      frame.euler = Vec3(0.0f, f.yaw, 0.0f);
      for (float x : {-40.0f, 40.0f})
        frame.Add(Visual("Post", MeshKind::Box, Vec3(4.0f, 48.0f, 4.0f), Vec3(x, 24.0f, 0), st.beam, st.Material("Scenery")));
      frame.Add(Visual("Lintel", MeshKind::Box, Vec3(86.0f, 4.0f, 5.0f), Vec3(0, 48.0f, 0), st.beam, st.Material("Scenery")));
      frame.Add(Visual("Lantern", MeshKind::Sphere, Vec3(3.0f), Vec3(0, 44.0f, 0), st.accent, st.Material("Marker")));
      decor.Add(std::move(frame));
    }
  }
  root.Add(std::move(decor));
}

// A chevron of two bars pointing left (way -1) or right (+1), centred at pos.
NodeBlueprint Chevron(const std::string& name, float way, const Vec3& pos, float size, const Color& color,
                 const std::string& material) {
  // The two bars are mirror images, shifted back from the tip and tilted 45 degrees in opposite
  // directions. Multiplying by way flips both the shift and the tilt, so one piece of code serves
  // left and right.
  NodeBlueprint n;
  n.name = name;
  n.position = pos;
  for (float up : {1.0f, -1.0f}) {
    NodeBlueprint bar = Visual("Bar", MeshKind::Box, Vec3(size * 0.22f, size * 0.62f, 0.6f),
                          Vec3(-way * size * 0.18f, up * size * 0.22f, 0.0f), color, material);
    bar.euler = Vec3(0.0f, 0.0f, way * up * 45.0f);
    n.Add(std::move(bar));
  }
  return n;
}

// Which way a square corner goes, told before its swipe window opens: a
// sign beside the run-in, chevrons on the wall ahead and on the ground of
// the square. A fork shows both ways.
void AddTurnSigns(Ctx& ctx, NodeBlueprint& root, float corner) {
  const TrackStyle& st = *ctx.style;
  // -1 stands for left and 1 for right. A junction sets neither turn flag, so it is tested by name
  // and gets both ways; a plain corner gets one.
  std::vector<float> ways;
  if (ctx.type.junction || ctx.type.turnLeft) ways.push_back(-1.0f);
  if (ctx.type.junction || ctx.type.turnRight) ways.push_back(1.0f);
  const Color sign{1.0f, 0.82f, 0.12f, 1.0f};
  const Color board{0.12f, 0.12f, 0.14f, 1.0f};
  const std::string mat = st.Material("Obstacle");
  // The sign stands well before the window, where the runner reads it with
  // more than a second to go at any speed.
  float at = std::max(20.0f, corner - 80.0f - 200.0f);
  // Each sign stands on the side it points to. With a corner at 400 the distance is 400 - 280 =
  // 120; with the default corner at 140 it would be negative, so the minimum of 20 applies.
  for (float way : ways) {
    NodeBlueprint post = Visual("TurnSign", MeshKind::Cylinder, Vec3(1.6f, 22.0f, 1.6f), Vec3(way * 44.0f, 11.0f, at), board, mat);
    post.Add(Visual("Board", MeshKind::Box, Vec3(16.0f, 12.0f, 1.0f), Vec3(0.0f, 14.0f, -1.0f), board, mat));
    post.Add(Chevron("Arrow", way, Vec3(0.0f, 14.0f, -1.8f), 9.0f, sign, mat));
    root.Add(std::move(post));
  }
  // On the wall's face, three to a side for one way, one pair each for a fork.
  NodeBlueprint face;
  face.name = "TurnChevrons";
  // The corner wall in AddShapeFurniture is centred 39 past the corner and is 6 thick, so its face
  // is at 36. The chevrons hang at 35.6, just in front. Move the wall and this figure must follow.
  face.position = Vec3(0.0f, 0.0f, corner + 39.0f - 3.4f);
  if (ways.size() == 1) {
    for (int i = -1; i <= 1; ++i) face.Add(Chevron("Chevron", ways[0], Vec3(i * 16.0f, 18.0f, 0.0f), 12.0f, sign, mat));
  } else {
    for (float way : ways) face.Add(Chevron("Chevron", way, Vec3(way * 18.0f, 18.0f, 0.0f), 12.0f, sign, mat));
  }
  root.Add(std::move(face));
}

void AddShapeFurniture(Ctx& ctx, NodeBlueprint& root) {
  const TrackStyle& st = *ctx.style;
  auto wall = [&](const std::string& name, const Vec3& size, const Vec3& pos) {
    // Stops a runner who does not turn; never cleared for a revive.
    NodeBlueprint w;
    w.name = name;
    // Carries FlagObject like an obstacle, but on its own layer instead of kHitLayer. That layer
    // is what sets it apart from things a revive may clear.
    w.layer = kNoReviveHideLayer;
    w.tag = "HitReal";
    w.position = pos;
    w.components.push_back(Comp(PieceComponentKind::FlagObject));
    BoxCollider(w, size, Vec3(0.0f, size.y * 0.5f, 0.0f), false);
    w.Add(Visual("Face", MeshKind::Box, size, Vec3(0, size.y * 0.5f, 0), st.wall, st.Material("Obstacle")));
    root.Add(std::move(w));
  };
  if (ctx.shape.square && ctx.shape.corner >= 0.0f) {
    float c = ctx.shape.corner;
    // The near face is 36 past the corner, 6 beyond the paved square, which reaches 30. The wall
    // is 70 wide and so closes the full width ahead.
    wall("CornerWall", Vec3(70.0f, 40.0f, 6.0f), Vec3(0.0f, 0.0f, c + 39.0f));
    AddTurnSigns(ctx, root, c);
    if (!ctx.type.junction) {
      // Closes the side a single corner doesn't lead to: a left turn gets its wall at x = 40 and a
      // right turn at x = -40. A fork leaves both sides open, so it gets none.
      float wrong = ctx.type.turnLeft ? 1.0f : -1.0f;
      wall("CornerSideWall", Vec3(6.0f, 40.0f, 70.0f), Vec3(wrong * 40.0f, 0.0f, c));
    }
  } else if (ctx.type.junction) {
    // Location 1 of a smooth fork is where the arcs begin, so e is the entry length. This reads
    // blueprint.path, which ExpandEntry must have filled by then.
    const PathPointBlueprint& p1 = ctx.blueprint.path[1];
    float e = p1.position.z;
    wall("ForkIsland", Vec3(30.0f, 30.0f, 20.0f), Vec3(0.0f, 0.0f, e + 108.0f));
    NodeBlueprint catcher;
    catcher.name = st.fallName;
    catcher.layer = kHitLayer;
    catcher.tag = "FallSide";
    catcher.position = Vec3(0.0f, 0.0f, e + 90.0f);
    // Lies from 42 to 22 units below the track, over z from e + 40 to e + 140, where the two arcs
    // spread apart. It catches a runner who drops between them.
    BoxCollider(catcher, Vec3(60.0f, 20.0f, 100.0f), Vec3(0.0f, -32.0f, 0.0f), true);
    root.Add(std::move(catcher));
  }
  if (ctx.type.transition && ctx.nextStyle) {
    // The gate between two environments stands where the sky changes.
    const TrackStyle& to = *ctx.nextStyle;
    // The gate stands at the very distance where StyleAt changes over, and it is built in the
    // style of the environment it leads into.
    PathFrame f = ctx.main.At(ctx.styleSwitch);
    NodeBlueprint gate;
    gate.name = "Gate";
    gate.position = f.position;
    gate.euler = Vec3(0.0f, f.yaw, 0.0f);
    for (float x : {-44.0f, 44.0f})
      gate.Add(Visual("Pillar", MeshKind::Box, Vec3(14.0f, 56.0f, 14.0f), Vec3(x, 28.0f, 0), to.wall, to.Material("Scenery")));
    gate.Add(Visual("Lintel", MeshKind::Box, Vec3(102.0f, 10.0f, 14.0f), Vec3(0, 56.0f, 0), to.beam, to.Material("Scenery")));
    gate.Add(Visual("Sign", MeshKind::Box, Vec3(30.0f, 6.0f, 1.0f), Vec3(0, 48.0f, -7.5f), to.accent, to.Material("Marker")));
    root.Add(std::move(gate));
  }
}

void AddInvincibleMarkers(Ctx& ctx, NodeBlueprint& root) {
  float s = ctx.main.length() * 0.5f;
  PathFrame f = ctx.main.At(s);
  const TrackStyle& st = ctx.StyleAt(s);
  for (float side : {-1.0f, 1.0f}) {
    NodeBlueprint m = Visual("InvincibleMarker", MeshKind::Box, Vec3(3.0f, 18.0f, 3.0f), Vec3(0, 9.0f, 0), st.accent,
                        st.Material("Marker"));
    m.name = side < 0.0f ? "InvincibleMarkerLeft" : "InvincibleMarkerRight";
    m.position = f.position + f.right * (side * 34.0f);
    m.euler = Vec3(0.0f, f.yaw, 0.0f);
    // Both markers and the effect start switched off. Their names are stored in the blueprint's
    // lists so that they can be found again; the name on the node and the one in the list have to
    // match.
    m.active = false;
    ctx.blueprint.invincibleObjects.push_back(m.name);
    root.Add(std::move(m));
  }
  NodeBlueprint e;
  e.name = "InvincibleEffect";
  e.position = f.position + Vec3(0.0f, 12.0f, 0.0f);
  e.active = false;
  ComponentBlueprint sparks = Comp(PieceComponentKind::ParticleSystem);
  sparks.color = st.accent;
  e.components.push_back(sparks);
  ctx.blueprint.invincibleEffects.push_back(e.name);
  root.Add(std::move(e));
}

// ---------------------------------------------------------------------------
// Entries

const std::set<std::string> kEntryKeys = {"name",     "type",       "types",       "copies",     "length",
                                          "rise",     "entry",      "exit",        "radius",     "window",
                                          "probability", "zMinimum", "zMaximum",   "isNative",   "isSecondLaps",
                                          "tutorial", "rows",       "branchRows",  "objects",    "startCheckpoint",
                                          "note"};

// Checks an entry as a whole first, then builds a blueprint for each type and copy. Faults that
// leave nothing sensible to build (no name, no type, figures out of range) end it early, while
// unknown members and bad types are only reported. A value of the wrong JSON type throws out to
// ParsePieceFile.
void ExpandEntry(const json& e, const std::string& file, PieceFileResult& out) {
  std::string base = e.value("name", std::string());
  auto fail = [&](const std::string& text) { out.problems.push_back(file + ": " + (base.empty() ? "?" : base) + ": " + text); };
  if (base.empty()) {
    fail("a piece needs a name");
    return;
  }
  for (auto it = e.begin(); it != e.end(); ++it)
    if (!kEntryKeys.count(it.key())) fail("unknown member \"" + it.key() + "\"");
  std::vector<PieceType> types;
  auto addType = [&](const json& v) {
    PieceType t;
    // ZMaxx has a name but is refused as a type to build. A bad type is skipped, and the others in
    // the list still get their pieces.
    if (!v.is_string() || !PieceTypeFromName(v.get<std::string>(), t) || t == PieceType::ZMaxx)
      fail("\"" + v.dump() + "\" is not a piece type");
    else
      types.push_back(t);
  };
  // "type" and "types" may both be given, in which case their types are joined.
  if (e.contains("type")) addType(e["type"]);
  if (e.contains("types"))
    for (const json& v : e["types"]) addType(v);
  if (types.empty()) {
    fail("a piece needs a type");
    return;
  }
  int copies = e.value("copies", 1);
  if (copies < 1 || copies > 64) {
    fail("copies must be from 1 to 64");
    return;
  }
  ShapeParams params;
  params.length = e.value("length", params.length);
  params.rise = e.value("rise", params.rise);
  params.entry = e.value("entry", params.entry);
  params.exit = e.value("exit", params.exit);
  params.radius = e.value("radius", params.radius);
  params.window = e.value("window", params.window);
  bool squareType = false;
  // The window only matters for square corners, so it is checked only if at least one of the types
  // is one.
  for (PieceType t : types) squareType = squareType || ShapeOfType(t).square;
  // The upper bound is far past any piece the track needs; beyond it a
  // figure is a typing slip, and a huge one lays ground until memory runs out.
  constexpr float kLongestFigure = 5000.0f;
  auto inRange = [&](float v, float low) { return std::isfinite(v) && v >= low && v <= kLongestFigure; };
  if (!inRange(params.length, 40.0f) || !inRange(params.entry, 40.0f) || !inRange(params.exit, 40.0f) ||
      !inRange(params.radius, 50.0f) || (squareType && (params.window <= 0.0f || params.window >= params.entry))) {
    fail("shape figures out of range (length, entry and exit from 40, radius from 50, all up to 5000, window inside "
         "the entry)");
    return;
  }
  for (PieceType type : types) {
    for (int copy = 0; copy < copies; ++copy) {
      PieceBlueprint blueprint;
      blueprint.file = file;
      blueprint.name = base;
      // Suffixes are added only when needed: with two types and three copies, six pieces come out,
      // named base, type and a number from 1 to 3. The name must be complete before the Ctx is
      // made, because it seeds the scatter; it is what gives each copy its own scenery.
      if (types.size() > 1) blueprint.name += std::string("_") + PieceTypeName(type);
      if (copies > 1) blueprint.name += "_" + std::to_string(copy + 1);
      blueprint.type = type;
      blueprint.probability = e.value("probability", 1);
      blueprint.zMinimum = e.value("zMinimum", 0.0f);
      if (e.contains("zMaximum")) {
        blueprint.zMaximumActive = true;
        blueprint.zMaximum = e["zMaximum"].get<float>();
      }
      blueprint.isNative = e.value("isNative", true);
      blueprint.isSecondLaps = e.value("isSecondLaps", false);
      blueprint.isTutorial = e.value("tutorial", type == PieceType::Tutorial);

      // The steps below depend on one another: type gives shape, shape gives paths, and the paths'
      // lengths give the style switch and the quiet zones. Rows, ground and scenery then read them
      // all.
      Ctx ctx(blueprint, out.problems, blueprint.name);
      ctx.type = ShapeOfType(type);
      ctx.shape = MakeShape(ctx.type, params);
      blueprint.path = ctx.shape.main;
      blueprint.altPath = ctx.shape.alt;
      ctx.main = PiecePath(Positions(ctx.shape.main), ctx.shape.square);
      if (ctx.shape.hasAlt) {
        ctx.alt = PiecePath(Positions(ctx.shape.alt), ctx.shape.square);
        ctx.divergence = PiecePath::Divergence(ctx.main, ctx.alt);
      }
      if (ctx.type.transition) {
        ctx.style = &StyleFor(ctx.type.lastEnv);
        ctx.nextStyle = &StyleFor(ctx.type.env);
        // The same quarter as the second location MakeShape gives a transition. If one is changed,
        // the other must follow, or the gate and ground would change at a different place from the
        // sky.
        ctx.styleSwitch = ctx.main.length() * 0.25f;
      } else {
        ctx.style = &StyleFor(ctx.type.env);
      }
      if (ctx.shape.corner >= 0.0f) ctx.quietZones.push_back(ctx.shape.corner);
      if (ctx.shape.hasAlt) ctx.quietZones.push_back(ctx.divergence + 40.0f);
      blueprint.root.name = blueprint.name;

      Placing mainAt{&ctx.main, &ctx.mainGaps, false};
      if (e.contains("rows")) ExpandItems(ctx, e["rows"], blueprint.root, mainAt);
      if (e.contains("branchRows")) {
        if (!ctx.shape.hasAlt) {
          ctx.Problem("branchRows belong to junctions");
        } else {
          Placing altAt{&ctx.alt, &ctx.altGaps, false};
          // Distances in branchRows run along the right-hand path from the start of the piece, so
          // they include the run-in that both paths share.
          ExpandItems(ctx, e["branchRows"], blueprint.root, altAt);
        }
      }
      if (e.contains("objects")) {
        for (const json& o : e["objects"]) {
          NodeBlueprint n;
          // Problems go into a local list first because ParseNodeBlueprint doesn't know the file
          // or piece; ctx.Problem adds both. The node is attached even if it had problems.
          std::vector<std::string> local;
          ParseNodeBlueprint(o, n, local);
          for (const std::string& p : local) ctx.Problem(p);
          blueprint.root.Add(std::move(n));
        }
      }
      AddGround(ctx, blueprint.root, ctx.main, 0.0f, ctx.mainGaps, "");
      if (ctx.shape.hasAlt) AddGround(ctx, blueprint.root, ctx.alt, ctx.shape.square ? ctx.shape.corner : ctx.divergence, ctx.altGaps, "Branch");
      AddShapeFurniture(ctx, blueprint.root);
      AddScenery(ctx, blueprint.root);
      if (e.value("startCheckpoint", true)) {
        NodeBlueprint cp;
        cp.name = "CheckPoint";
        ComponentBlueprint cc = Comp(PieceComponentKind::CheckPoint);
        for (int lane = 0; lane < 3; ++lane) cc.points.push_back({lane, 10.0f});
        cp.components.push_back(cc);
        blueprint.root.Add(At(cp, ctx.main, 10.0f, 0.0f));
        // Put at the front because rows have already added theirs, and this one at 10 units is
        // meant to come first. The component offers three lanes, while the list keeps the middle
        // one.
        blueprint.checkPoints.insert(blueprint.checkPoints.begin(), {1, 10.0f});
      }
      AddInvincibleMarkers(ctx, blueprint.root);

      // The sum of straight distances between the main path's locations, with the branch left out.
      // The default square corner gives 140 in and 100 out, so 240.
      float estimate = 0.0f;
      for (size_t i = 1; i < blueprint.path.size(); ++i)
        estimate += glm::length(blueprint.path[i].position - blueprint.path[i - 1].position);
      blueprint.zSize = estimate;
      // Both lists need one entry per path location, as they are matched by index.
      blueprint.cameraOffsets.assign(blueprint.path.size(), Vec3(0.0f));
      blueprint.cameraDirections.assign(blueprint.path.size(), Vec3(0.0f));
      if (ctx.type.slope) {
        // Lift the camera over the crest of a climb, lower it into a descent.
        float lift = params.rise > 0.0f ? 6.0f : -3.0f;
        // The first and last locations keep a zero offset, so the camera is back at its normal
        // height at both ends of the piece.
        for (size_t i = 1; i + 1 < blueprint.path.size(); ++i) blueprint.cameraOffsets[i] = Vec3(0.0f, lift, 0.0f);
      }
      // Moves the blueprint away while ctx still refers to it, so nothing may use ctx after this
      // line.
      out.pieces.push_back(std::move(blueprint));
    }
  }
}

}  // namespace

// Reads one file and appends to out, so it can be called for several files in turn with the same
// result object. Pieces and problems can both come from one file: a broken entry doesn't stop the
// ones after it.
void ParsePieceFile(const std::string& text, const std::string& fileName, PieceFileResult& out) {
  // The last two arguments turn exceptions off and let the file contain comments. A syntax error
  // then gives a discarded value, which the next test reports like any other unusable file.
  auto doc = json::parse(text, nullptr, false, true);
  if (doc.is_discarded() || !doc.is_object() || !doc.contains("pieces") || !doc["pieces"].is_array()) {
    out.problems.push_back(fileName + ": needs an object with a \"pieces\" list");
    return;
  }
  for (const json& e : doc["pieces"]) {
    if (!e.is_object()) {
      out.problems.push_back(fileName + ": a piece entry is not an object");
      continue;
    }
    // A piece is added to out only once it is complete, so a throw never leaves half a piece
    // behind. Pieces of the same entry that were already finished stay.
    try {
      ExpandEntry(e, fileName, out);
    } catch (const json::exception& ex) {
      // A value of the wrong kind deep in an entry; the entry is skipped.
      // Its name may be the wrong kind too, and must not throw again here.
      auto name = e.find("name");
      std::string shown = name != e.end() && name->is_string() ? name->get<std::string>() : "?";
      out.problems.push_back(fileName + ": " + shown + ": " + ex.what());
    }
  }
}
