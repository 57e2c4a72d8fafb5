/*
 * Plans a coin trail as a curve of lane positions, then lays it with coroutines that follow the
 * track pieces. Spawn builds the curve and starts one Place routine; at the first fork that
 * routine starts a second one for the other branch, and both read the same curve. Each coin laid
 * is kept in coins until ReleaseCoins stops the routines and hands the coins back to the pool.
 */
#include "pickups/InAirCoinsManager.h"

#include "character/Character.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Pool.h"
#include "track/Track.h"
#include "track/TrackObject.h"
#include "track/TrackPiece.h"

#include <algorithm>

float InAirCoinsManager::CurveAt(float z) const {
  if (curve.empty()) return 20.0f;
  if (z <= curve.front().first) return curve.front().second;
  for (size_t i = 1; i < curve.size(); ++i) {
    const auto& [z1, x1] = curve[i];
    const auto& [z0, x0] = curve[i - 1];
    // Linear between two knots: from (60, 20) to (120, 40), z = 90 gives 20 + 20 * 30 / 60 = 30.
    if (z <= z1) return z1 > z0 ? x0 + (x1 - x0) * (z - z0) / (z1 - z0) : x1;
  }
  return curve.back().second;
}

void InAirCoinsManager::Spawn(float startZ, float length, float height) {
  Track* track = engine().FindCached<Track>();
  Character* character = engine().FindCached<Character>();
  if (!track || !character || length <= 0.0f) return;
  if (!pool_) pool_ = engine().pools().GetPool("Coin");
  curve.clear();
  alternateMoveCoins = false;
  StartPiece = character->OnTrackPiece;
  int lane = 1;
  const int lanes = track->numberOfTracks;
  for (float z = startZ; z < startZ + length; z += kLaneChangeLength + stayInTrackDistance) {
    curve.push_back({z, track->GetTrackX(lane)});
    curve.push_back({z + stayInTrackDistance, track->GetTrackX(lane)});
    // The clamp turns a step off the outer lanes into staying there: lane 0 with -1 remains 0.
    lane = std::clamp(lane + engine().random().Range(-1, 2), 0, lanes - 1);
    curve.push_back({z + stayInTrackDistance + kLaneChangeLength, track->GetTrackX(lane)});
  }
  if (StartPiece) StartCoroutine(Place(StartPiece, startZ, length, height, false));
}

engine::Routine InAirCoinsManager::Place(TrackPiece* piece, float startZ, float length, float height, bool alternate) {
  bool onFork = alternate;
  for (float z = startZ; z < startZ + length; z += coinDistance) {
    // Walk on to the piece that holds z, waiting for pieces still to be laid.
    while (piece && piece->lastZ < z) {
      // The second trail's first coin lies at the fork's own end, so its walk leaves from the fork
      // and needs the other exit.
      TrackPiece* next = (onFork && piece->IsJunction()) ? piece->Alternate_NextTrackPiece : piece->NextTrackPiece;
      if (piece->Alternate_NextTrackPiece && !alternateMoveCoins && !alternate) {
        // Set before the wait below, which can come back to this same piece for many frames;
        // without it each pass would start another trail. The new trail covers what is left: start
        // 0, length 1000 and a fork ending at 400 leave 600.
        alternateMoveCoins = true;
        float rest = startZ + length - piece->lastZ;
        if (rest > 0.0f) StartCoroutine(Place(piece, piece->lastZ, rest, height, true));
      }
      onFork = false;  // only the fork piece itself is left by its other exit
      if (!next) {
        co_await engine::NextFrame{};
        continue;
      }
      piece = next;
    }
    if (!piece) co_return;
    // On a junction the curve is ignored and each branch gets its own coin, 20 to either side.
    if (piece->IsJunction()) {
      PlaceCoin(piece, -20.0f, z, height, false);
      PlaceCoin(piece, 20.0f, z, height, true);
    } else {
      // Taking off 20 makes the lane position an offset from the middle; an empty curve answers 20
      // and so gives 0.
      PlaceCoin(piece, CurveAt(z) - 20.0f, z, height, false);
    }
    co_await engine::NextFrame{};
  }
}

void InAirCoinsManager::PlaceCoin(TrackPiece* piece, float x, float z, float height, bool alternate) {
  if (!pool_) return;
  engine::GameObject* coin = pool_->Spawn();
  if (!coin) return;
  engine::Vec4 p = piece->GetPosition(x, z, nullptr, alternate);
  coin->transform()->SetPositionAndRotation(engine::Vec3(p) + engine::Vec3(0.0f, height, 0.0f), engine::kIdentity);
  if (TrackObject* to = coin->GetComponent<TrackObject>()) to->Activate();
  coins.push_back(coin);
}

void InAirCoinsManager::ReleaseCoins() {
  // Stopped first, or a waiting Place could add coins after the list is emptied.
  StopAllCoroutines();
  for (engine::GameObject* coin : coins) {
    if (TrackObject* to = coin->GetComponent<TrackObject>()) to->Deactivate();
    if (pool_) pool_->Despawn(coin);
  }
  coins.clear();
  alternateMoveCoins = false;
}
