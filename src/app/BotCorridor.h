// What the bot sees of the track ahead, in the runner's own terms: the
// route as "legs" (stretches of centre line the runner follows without a
// square turn; a square corner ends a leg and opens one leg per way on),
// and every visible obstacle on it as a box in leg coordinates: distance
// along the leg, offset to the right of the centre line, height above it.
// Only what a player could see counts: laid, switched-on, not hidden.
#pragma once

#include "engine/Math.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace engine {
class Collider;
class GameObject;
}
class Character;
class Coin;
class IPickup;
class ObjPlaceholder;
class Running;
class Track;
class TrackPiece;

namespace bot {

enum class BoxKind { Deadly, Gap };

struct Box {
  float s0, s1;  // along the leg
  float u0, u1;  // right of the centre line
  float h0, h1;  // above the centre line
  BoxKind kind;
  const engine::Collider* collider = nullptr;  // what it is, for reports
  const TrackPiece* piece = nullptr;
};

// Something worth running through: a coin, or a power-up (worth more).
struct Target {
  float s, u, h;
  float worth;
};

// A square corner at the end of a leg.
struct Corner {
  float cornerS = 0.0f;  // the corner point
  float windowS = 0.0f;  // where left and right start to mean "turn"
  bool way[2] = {false, false};  // 0 left, 1 right: the ways on (a fork has both)
  int exitLeg[2] = {-1, -1};
};

// A fork whose branch is still to be drawn: at s2 (its segment 2) a runner
// in a side lane is sent down one branch at random with a 0.3 s lane change
// towards it; one in the middle lane takes neither and runs off the track.
struct Fork {
  float s2 = 0.0f;      // on this leg
  float startS = 0.0f;  // where the fork piece begins on this leg
  int altLeg = -1;      // the right branch, measured from the fork piece's start
};

struct Leg {
  std::vector<engine::Vec3> points;
  std::vector<float> cum;     // distance along the leg at each point
  std::vector<float> bend;    // per segment: heading change per unit, right turns positive
  std::vector<Box> boxes;     // sorted by s0
  std::vector<Target> targets;  // visible pickups, sorted by s
  float longestBox = 0.0f;    // s1 - s0 of the longest, for the range search
  std::vector<std::pair<float, float>> noLaneChange;  // a fork turns: lane commands are refused
  std::vector<Fork> forks;
  bool hasCorner = false;
  Corner corner;
  float length() const { return cum.empty() ? 0.0f : cum.back(); }
  // The bend at a distance along the leg: a runner beside the centre line
  // covers more or less of it than the centre line does.
  float BendAt(float s) const {
    if (bend.empty()) return 0.0f;
    auto it = std::upper_bound(cum.begin(), cum.end(), s);
    size_t i = it == cum.begin() ? 0 : static_cast<size_t>(it - cum.begin()) - 1;
    return bend[std::min(i, bend.size() - 1)];
  }
  void ComputeBends();
};

struct Corridor {
  std::vector<Leg> legs;
  float startS = 0.0f;  // the runner's distance along leg 0
  float spacing = 20.0f;

  // Visits the boxes of a leg that overlap [s0, s1] along it.
  template <typename Fn>
  void ForBoxes(int leg, float s0, float s1, Fn&& fn) const {
    const Leg& l = legs[static_cast<size_t>(leg)];
    float from = s0 - l.longestBox;
    auto it = std::lower_bound(l.boxes.begin(), l.boxes.end(), from, [](const Box& b, float v) { return b.s0 < v; });
    for (; it != l.boxes.end() && it->s0 <= s1; ++it)
      if (it->s1 >= s0) fn(*it);
  }
};

// Builds the corridor from the live track each time it is asked; it keeps
// the classification of each piece's colliders, which never changes.
class CorridorBuilder {
 public:
  // reach: how far ahead of the runner the legs go.
  bool Build(const Character& runner, const Track& track, float reach, Corridor& out);

 private:
  struct PieceCollider {
    engine::Collider* collider;
    BoxKind kind;
  };
  const std::vector<PieceCollider>& CollidersOf(const TrackPiece* piece);
  // The piece's coin spots and its own pickups (power-up slots, jetpacks).
  struct PiecePickups {
    std::vector<const ObjPlaceholder*> spots;
    // What each spot held when last looked at and its pickup: spots hold
    // pooled objects, which live as long as the scene, so the same object
    // is the same pickup and the look-up is made once per new object.
    struct Held {
      const engine::GameObject* object = nullptr;
      const IPickup* pickup = nullptr;
      const Coin* coin = nullptr;  // the same pickup when a magnet can pull it
    };
    std::vector<Held> held;
    std::vector<const IPickup*> own;
  };
  PiecePickups& PickupsOf(const TrackPiece* piece);
  void MapTargets(Leg& leg, const TrackPiece* piece, size_t firstPoint);
  // Appends a stretch of path to a leg, with the piece's obstacles on it.
  void AppendPart(Leg& leg, const TrackPiece* piece, const std::vector<engine::Vec3>& path, size_t from, size_t to,
                  bool map = true);
  void MapObstacles(Leg& leg, const TrackPiece* piece, size_t firstPoint);
  // Follows pieces into a leg from `piece` (whole paths in use) until the
  // reach is used up or a square corner ends it (opening its exit legs).
  void Continue(Corridor& c, int legIndex, const TrackPiece* piece, float budget, const Character& runner);

  // Laid pieces off the route whose ground comes near it (a chain of turns
  // can bring the track back across itself): their obstacles are in the way too.
  void MapCrossings(Corridor& c, const Track& track);

  std::unordered_map<const TrackPiece*, std::vector<PieceCollider>> colliders_;
  std::unordered_map<const TrackPiece*, PiecePickups> pickups_;
  std::vector<const TrackPiece*> route_;
};

}  // namespace bot
