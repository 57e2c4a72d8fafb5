// Lays the jetpack's trail of coins in the air over the jetpack track: it
// holds a lane for a while, then drifts to a neighbour (or stays), one coin
// every coinDistance, placed one per frame as the pieces come; over a fork
// both branches get a trail. Every coin is the "Coin" pool's and goes back
// to it when the flight ends.
#pragma once

#include "engine/Component.h"
#include "engine/Routine.h"

#include <utility>
#include <vector>

namespace engine {
class GameObject;
class Pool;
}  // namespace engine
class TrackPiece;

class InAirCoinsManager : public engine::Component {
 public:
  InAirCoinsManager() { SetTicks(false, false); }

  float stayInTrackDistance = 60.0f;  // how long the trail holds a lane
  float coinDistance = 30.0f;         // between two coins
  static constexpr float kLaneChangeLength = 60.0f;  // the jetpack's lane change

  std::vector<engine::GameObject*> coins;  // the placed coins
  // Lateral position (the track's lane x) by track distance, piecewise linear.
  std::vector<std::pair<float, float>> curve;
  TrackPiece* StartPiece = nullptr;
  bool alternateMoveCoins = false;  // the fork's trail was started

  void Spawn(float startZ, float length, float height);
  void ReleaseCoins();
  float CurveAt(float z) const;

 private:
  engine::Routine Place(TrackPiece* from, float startZ, float length, float height, bool alternate);
  void PlaceCoin(TrackPiece* piece, float x, float z, float height, bool alternate);
  engine::Pool* pool_ = nullptr;
};
