#include "app/BotCorridor.h"

#include "character/Character.h"
#include "engine/GameObject.h"
#include "engine/Trig.h"
#include "engine/physics/Collider.h"
#include "pickups/Coin.h"
#include "pickups/IPickup.h"
#include "track/MovingCoin.h"
#include "track/MovingTrain.h"
#include "track/ObjPlaceholder.h"
#include "track/Track.h"
#include "track/TrackPiece.h"

#include <algorithm>
#include <cmath>

using engine::Vec3;

namespace bot {
namespace {

constexpr int kDefaultLayer = 0;
constexpr int kKeepOnHelmetLayer = 10;
// Past a square corner the paving reaches this far; a runner that has not
// turned by then leaves the ground (and meets the wall behind the corner).
constexpr float kCornerPaving = 30.0f;
constexpr float kCornerRunOn = 60.0f;
// Obstacles farther to the side than this are beside the track.
constexpr float kBesideTrack = 45.0f;
constexpr float kSamePoint = 0.25f;

bool IsFallName(const std::string& n) { return n == "fall" || n == "fallIntoWater" || n == "fallInMine"; }

TrackPiece* NextOnPath(const TrackPiece* p) {
  if (!p) return nullptr;
  return p->UseAlternaterGeneratedPath && p->Alternate_NextTrackPiece ? p->Alternate_NextTrackPiece : p->NextTrackPiece;
}

// Distance along a polyline from point `from` to point `to`.
float Along(const std::vector<Vec3>& pts, size_t from, size_t to) {
  float d = 0.0f;
  for (size_t i = from + 1; i <= to && i < pts.size(); ++i) d += glm::length(pts[i] - pts[i - 1]);
  return d;
}

// The moving train whose body holds this collider, if any.
const MovingTrain* MovingBody(const engine::Collider* c) {
  const engine::Transform* parent = c->gameObject()->transform()->parent();
  const MovingTrain* t = parent ? parent->gameObject()->GetComponent<MovingTrain>() : nullptr;
  return t && t->train == c->gameObject()->transform() ? t : nullptr;
}

// Where a moving train's body meets the runner, as boxes over the runner's
// distance along the leg: at each distance the body stands at a closed-form
// place, so the stretches where it covers the runner's place are exact.
// `atSpot` is the body at its spot; it moves along the train's own axis
// (alongS, alongU per unit of shift in leg terms).
void SweepMovingTrain(Leg& leg, const MovingTrain& t, float spotS, float alongS, float alongU, const Box& atSpot) {
  constexpr float kStep = 2.0f;
  bool in = false;
  Box run = atSpot;
  for (float s = spotS - 1600.0f; s <= spotS + 400.0f; s += kStep) {
    float d = spotS - s - (t.willStop ? t.stopDistance : 0.0f);
    float shift = t.willStop && d <= 0.0f ? 0.0f : d * t.speed;
    float s0 = atSpot.s0 + alongS * shift, s1 = atSpot.s1 + alongS * shift;
    float u0 = atSpot.u0 + alongU * shift, u1 = atSpot.u1 + alongU * shift;
    bool covers = s >= s0 && s <= s1 && u0 < kBesideTrack && u1 > -kBesideTrack;
    if (covers && !in) {
      in = true;
      run.s0 = s;
      run.u0 = u0;
      run.u1 = u1;
    }
    if (covers) {
      run.s1 = s + kStep;
      run.u0 = std::min(run.u0, u0);
      run.u1 = std::max(run.u1, u1);
    }
    if (!covers && in) {
      in = false;
      leg.boxes.push_back(run);
    }
  }
  if (in) leg.boxes.push_back(run);
}

}  // namespace

const std::vector<CorridorBuilder::PieceCollider>& CorridorBuilder::CollidersOf(const TrackPiece* piece) {
  auto it = colliders_.find(piece);
  if (it != colliders_.end()) return it->second;
  std::vector<PieceCollider> list;
  std::vector<engine::Collider*> all = piece->gameObject()->GetComponentsInChildren<engine::Collider>(true);
  for (engine::Collider* c : all) {
    const engine::GameObject* go = c->gameObject();
    int layer = go->layer();
    if (layer == kDefaultLayer || layer == kKeepOnHelmetLayer) continue;  // ground, bookkeeping, ignored
    if (go->GetComponentInChildren<IPickup>(true)) continue;
    if (c->isTrigger()) {
      if (IsFallName(go->name())) {
        list.push_back({c, BoxKind::Gap});
      } else if (go->name() == "fire") {
        list.push_back({c, BoxKind::Deadly});
      }
      continue;  // other triggers only end a shield
    }
    list.push_back({c, BoxKind::Deadly});
  }
  return colliders_.emplace(piece, std::move(list)).first->second;
}

void CorridorBuilder::AppendPart(Leg& leg, const TrackPiece* piece, const std::vector<Vec3>& path, size_t from,
                                 size_t to, bool map) {
  route_.push_back(piece);
  size_t first = leg.points.size();
  for (size_t i = from; i <= to && i < path.size(); ++i) {
    // Pieces meet end to end; a near-zero step between them has no direction.
    if (!leg.points.empty() && glm::length(path[i] - leg.points.back()) < kSamePoint) continue;
    float d = leg.points.empty() ? 0.0f : leg.cum.back() + glm::length(path[i] - leg.points.back());
    leg.points.push_back(path[i]);
    leg.cum.push_back(d);
  }
  if (first > 0) --first;  // the part starts where the leg was
  if (map) {
    MapObstacles(leg, piece, first);
    MapTargets(leg, piece, first);
  }
}

CorridorBuilder::PiecePickups& CorridorBuilder::PickupsOf(const TrackPiece* piece) {
  auto it = pickups_.find(piece);
  if (it != pickups_.end()) return it->second;
  PiecePickups p;
  for (ObjPlaceholder* o : piece->gameObject()->GetComponentsInChildren<ObjPlaceholder>(true))
    // A sliding row's coins are not where they will be met; they come to the runner anyway.
    if (!o->gameObject()->GetComponentInParent<MovingCoin>(true)) p.spots.push_back(o);
  p.held.resize(p.spots.size());
  for (IPickup* i : piece->gameObject()->GetComponentsInChildren<IPickup>(true)) p.own.push_back(i);
  return pickups_.emplace(piece, std::move(p)).first->second;
}

void CorridorBuilder::MapTargets(Leg& leg, const TrackPiece* piece, size_t firstPoint) {
  if (leg.points.size() < 2) return;
  auto flat = [](const Vec3& v) { return Vec3(v.x, 0.0f, v.z); };
  auto add = [&](const Vec3& p, float worth) {
    float best = engine::kInfinity, bestS = 0.0f, bestU = 0.0f, bestH = 0.0f;
    for (size_t i = firstPoint; i + 1 < leg.points.size(); ++i) {
      Vec3 a = leg.points[i], seg = leg.points[i + 1] - a;
      Vec3 d = flat(seg);
      float len2 = glm::dot(d, d);
      if (len2 < kSamePoint * kSamePoint) continue;
      float t = std::clamp(glm::dot(flat(p) - flat(a), d) / len2, 0.0f, 1.0f);
      Vec3 on = a + seg * t;
      float dist = glm::length(flat(p) - flat(on));
      if (dist < best) {
        best = dist;
        Vec3 r = engine::Normalize(glm::cross(engine::kUp, d));
        bestS = leg.cum[i] + (leg.cum[i + 1] - leg.cum[i]) * t;
        bestU = glm::dot(p - on, r);
        bestH = p.y - on.y;
      }
    }
    if (best < kBesideTrack) leg.targets.push_back({bestS, bestU, bestH, worth});
  };
  PiecePickups& pk = PickupsOf(piece);
  for (size_t k = 0; k < pk.spots.size(); ++k) {
    const engine::GameObject* coin = pk.spots[k]->obj;
    if (!coin || !coin->activeInHierarchy()) continue;
    PiecePickups::Held& held = pk.held[k];
    if (held.object != coin) held = {coin, coin->GetComponent<IPickup>(), coin->GetComponent<Coin>()};
    const IPickup* c = held.pickup;
    // A coin a magnet pulls in comes by itself; steering after it in flight
    // only leaves the lane where the next coins lie.
    if (c && c->canPickup && (!held.coin || held.coin->CanBePulled())) add(coin->transform()->position(), 1.0f);
  }
  for (const IPickup* i : pk.own)
    if (i->canPickup && i->gameObject()->activeInHierarchy()) add(i->transform()->position(), 25.0f);
}

void CorridorBuilder::MapObstacles(Leg& leg, const TrackPiece* piece, size_t firstPoint) {
  if (leg.points.size() < 2) return;
  for (const PieceCollider& pc : CollidersOf(piece)) {
    engine::Collider* c = pc.collider;
    if (!c->isActiveAndEnabled() || !c->registered()) continue;
    engine::geom::Obb box;
    if (c->IsBoxLike()) {
      box = c->WorldBox();
    } else {
      engine::Bounds b = c->bounds();
      box.center = b.center;
      box.half = b.extents;
    }
    // A moving train is seen where it will be, not where it is: its body
    // is mapped at its spot and swept below by the runner's distance.
    const MovingTrain* moving = MovingBody(c);
    if (moving) box.center -= moving->train->position() - moving->transform()->position();
    // The nearest point of the part's centre line, seen from above:
    // obstacles stand upright on a slope, so "how far along" and "how high"
    // are measured along the ground and straight up.
    auto flat = [](const Vec3& v) { return Vec3(v.x, 0.0f, v.z); };
    float best = engine::kInfinity, bestT = 0.0f;
    size_t bestSeg = firstPoint;
    for (size_t i = firstPoint; i + 1 < leg.points.size(); ++i) {
      Vec3 a = flat(leg.points[i]), d = flat(leg.points[i + 1]) - a;
      float len2 = glm::dot(d, d);
      if (len2 < kSamePoint * kSamePoint) continue;
      float t = len2 > 0.0f ? glm::dot(flat(box.center) - a, d) / len2 : 0.0f;
      // The ends of the part reach on along their lines.
      if (i != firstPoint) t = std::max(t, 0.0f);
      if (i + 2 != leg.points.size()) t = std::min(t, 1.0f);
      float dist = glm::length(flat(box.center) - (a + d * t));
      if (dist < best) {
        best = dist;
        bestSeg = i;
        bestT = t;
      }
    }
    Vec3 a = leg.points[bestSeg];
    Vec3 seg = leg.points[bestSeg + 1] - a;
    Vec3 onLine = a + seg * bestT;
    float bestS = leg.cum[bestSeg] + (leg.cum[bestSeg + 1] - leg.cum[bestSeg]) * bestT;
    Vec3 forward = engine::Normalize(flat(seg));
    Vec3 r = engine::Normalize(glm::cross(engine::kUp, forward));
    Vec3 rel = box.center - onLine;
    if (rel.y < -500.0f) continue;  // hidden for a revive
    // Along the ground, a slope's distances are its own: stretch the flat ones.
    float stretch = glm::length(flat(seg)) > 1e-4f ? glm::length(seg) / glm::length(flat(seg)) : 1.0f;
    float u = glm::dot(rel, r), h = rel.y;
    float es = 0.0f, eu = 0.0f, eh = 0.0f;
    for (int k = 0; k < 3; ++k) {
      Vec3 ax = box.axis[k] * box.half[k];
      es += std::fabs(glm::dot(ax, forward));
      eu += std::fabs(glm::dot(ax, r));
      eh += std::fabs(ax.y);
    }
    bestS += glm::dot(rel, forward) * stretch;
    // A level obstacle on a slope stands higher above the ground at one end
    // than at its middle.
    float flatLen = glm::length(flat(seg));
    if (flatLen > 1e-4f) eh += std::fabs(seg.y) / flatLen * es;
    es *= stretch;

    if (moving) {
      Vec3 axis = moving->transform()->forward();
      Vec3 spotRel = moving->transform()->position() - onLine;
      float spotS = leg.cum[bestSeg] + (leg.cum[bestSeg + 1] - leg.cum[bestSeg]) * bestT + glm::dot(spotRel, forward) * stretch;
      SweepMovingTrain(leg, *moving, spotS, glm::dot(axis, forward) * stretch, glm::dot(axis, r),
                       {bestS - es, bestS + es, u - eu, u + eu, h - eh, h + eh, pc.kind, c, piece});
      continue;
    }
    if (std::fabs(u) - eu > kBesideTrack) continue;
    if (pc.kind == BoxKind::Gap && h + eh < -12.0f) continue;  // a catch volume far below, not a hole
    leg.boxes.push_back({bestS - es, bestS + es, u - eu, u + eu, h - eh, h + eh, pc.kind, c, piece});
  }
}

void CorridorBuilder::Continue(Corridor& c, int legIndex, const TrackPiece* piece, float budget,
                               const Character& runner) {
  while (piece && budget > 0.0f) {
    // A piece's path is made when its successor is attached; until then it
    // still holds the path of its last laying, somewhere else.
    if (!piece->NextTrackPiece) return;
    const std::vector<Vec3>& path = piece->PathInUse();
    if (path.size() < 2) return;  // not laid far enough yet
    Leg& leg = c.legs[static_cast<size_t>(legIndex)];
    float before = leg.length();
    if (piece->IsSquare() && path.size() >= 4) {
      // The run-in, the corner point and a straight run on past it for a
      // runner that has not turned.
      size_t first = leg.points.empty() ? 0 : leg.points.size() - 1;
      AppendPart(leg, piece, path, 0, 2, false);
      Vec3 f = engine::Normalize(path[2] - path[1]);
      leg.points.push_back(path[2] + f * kCornerRunOn);
      leg.cum.push_back(leg.cum.back() + kCornerRunOn);
      MapObstacles(leg, piece, first);
      MapTargets(leg, piece, first);
      leg.hasCorner = true;
      leg.corner.cornerS = before + Along(path, 0, 2);
      leg.corner.windowS = before + Along(path, 0, 1);
      leg.boxes.push_back({leg.corner.cornerS + kCornerPaving, leg.corner.cornerS + kCornerRunOn + 10.0f, -60.0f, 60.0f,
                           -100.0f, 100.0f, BoxKind::Deadly, nullptr, piece});
      float left = budget - (leg.length() - before);
      // Ways on: the main exit turns the piece's way (a fork's main exit is
      // its left), a fork's alternate exit turns right.
      int mainWay = piece->IsJunction() || piece->IsTurnLeft() ? 0 : 1;
      struct Exit {
        int way;
        const std::vector<Vec3>* path;
        const TrackPiece* next;
      };
      Exit exits[2] = {{mainWay, &piece->GeneratedPath, piece->NextTrackPiece}, {1, &piece->Alternate_GeneratedPath, piece->Alternate_NextTrackPiece}};
      int count = piece->IsJunction() ? 2 : 1;
      for (int e = 0; e < count; ++e) {
        const std::vector<Vec3>& p = *exits[e].path;
        if (p.size() < 4) continue;
        if (c.legs.size() >= 8) break;
        int index = static_cast<int>(c.legs.size());
        c.legs.emplace_back();
        c.legs[static_cast<size_t>(legIndex)].corner.way[exits[e].way] = true;
        c.legs[static_cast<size_t>(legIndex)].corner.exitLeg[exits[e].way] = index;
        AppendPart(c.legs[static_cast<size_t>(index)], piece, p, 2, p.size() - 1);
        Continue(c, index, exits[e].next, left - c.legs[static_cast<size_t>(index)].length(), runner);
      }
      return;
    }
    AppendPart(leg, piece, path, 0, path.size() - 1);
    if (piece->IsJunction()) {
      // From the fork's segment 2 to its turn's end lane commands are refused.
      float s2 = before + Along(path, 0, 2);
      leg.noLaneChange.push_back({s2, before + Along(path, 0, path.size() - 2)});
      bool decided = piece->UseAlternaterGeneratedPath ||
                     (piece == runner.OnTrackPiece && (runner.isTurning || runner.CurrentSegment > 2));
      const std::vector<Vec3>& alt = piece->Alternate_GeneratedPath;
      if (!decided && alt.size() >= 4 && c.legs.size() < 8) {
        int index = static_cast<int>(c.legs.size());
        c.legs.emplace_back();
        Leg& branch = c.legs.back();
        AppendPart(branch, piece, alt, 0, alt.size() - 1);
        branch.noLaneChange.push_back({Along(alt, 0, 2), Along(alt, 0, alt.size() - 2)});
        Leg& main = c.legs[static_cast<size_t>(legIndex)];
        main.forks.push_back({s2, before, index});

        float left = budget - (main.length() - before);
        Continue(c, index, piece->Alternate_NextTrackPiece, left, runner);
      }
      Leg& main = c.legs[static_cast<size_t>(legIndex)];
      budget -= main.length() - before;
      piece = decided ? NextOnPath(piece) : piece->NextTrackPiece;
      continue;
    }
    budget -= leg.length() - before;
    piece = NextOnPath(piece);
  }
}

void Leg::ComputeBends() {
  bend.assign(points.size() > 1 ? points.size() - 1 : 0, 0.0f);
  auto yaw = [this](size_t i) {
    Vec3 d = points[i + 1] - points[i];
    return engine::Atan2(d.x, d.z);
  };
  auto turn = [&](size_t i) {  // heading change at point i, between segments i-1 and i
    float a = yaw(i) - yaw(i - 1);
    while (a > engine::kPi) a -= 2.0f * engine::kPi;
    while (a < -engine::kPi) a += 2.0f * engine::kPi;
    return a;
  };
  for (size_t i = 0; i < bend.size(); ++i) {
    float len = cum[i + 1] - cum[i];
    if (len < 1e-3f) continue;
    float total = 0.0f;
    if (i > 0) total += 0.5f * turn(i);
    if (i + 2 < points.size()) total += 0.5f * turn(i + 1);
    // A sharp corner (a square turn's) is a snap, not a bend.
    if (std::fabs(total) > 0.6f) total = 0.0f;
    bend[i] = total / len;
  }
}

void CorridorBuilder::MapCrossings(Corridor& c, const Track& track) {
  constexpr float kNear = 50.0f;
  for (Leg& leg : c.legs) {
    if (leg.points.size() < 2) continue;
    engine::Bounds box = engine::Bounds::FromMinMax(leg.points.front(), leg.points.front());
    for (const Vec3& p : leg.points) box.Encapsulate(p);
    box.extents += Vec3(kNear);
    for (const TrackPiece* piece : track.activeTrackPieces) {
      if (std::find(route_.begin(), route_.end(), piece) != route_.end()) continue;
      const std::vector<Vec3>& path = piece->PathInUse();
      if (path.size() < 2 || !piece->NextTrackPiece) continue;
      bool near = false;
      for (const Vec3& p : path) near = near || box.Contains(p);
      if (near) MapObstacles(leg, piece, 0);
    }
  }
}

bool CorridorBuilder::Build(const Character& runner, const Track& track, float reach, Corridor& out) {
  out.legs.clear();
  route_.clear();
  out.spacing = track.trackSpacing;
  out.startS = 0.0f;
  const TrackPiece* piece = runner.OnTrackPiece;
  if (!piece) return false;
  const std::vector<Vec3>& path = piece->PathInUse();
  if (path.size() < 2) return false;
  size_t seg = static_cast<size_t>(std::clamp(runner.CurrentSegment, 0, static_cast<int>(path.size()) - 2));
  out.legs.emplace_back();
  float along = glm::length(runner.currentPosition - path[seg]);
  if (piece->IsSquare() && seg >= 2) {
    // Turned already: the leg is the exit.
    AppendPart(out.legs[0], piece, path, 2, path.size() - 1);
    out.startS = Along(path, 2, seg) + along;
    Continue(out, 0, NextOnPath(piece), reach + out.startS - out.legs[0].length(), runner);
  } else {
    out.startS = Along(path, 0, seg) + along;
    Continue(out, 0, piece, reach + out.startS, runner);
  }
  MapCrossings(out, track);
  for (Leg& l : out.legs) {
    l.ComputeBends();
    std::sort(l.boxes.begin(), l.boxes.end(), [](const Box& a, const Box& b) { return a.s0 < b.s0; });
    std::sort(l.targets.begin(), l.targets.end(), [](const Target& a, const Target& b) { return a.s < b.s; });
    l.longestBox = 0.0f;
    for (const Box& b : l.boxes) l.longestBox = std::max(l.longestBox, b.s1 - b.s0);
  }
  return !out.legs[0].points.empty();
}

}  // namespace bot
