// The run's small world (camera, bare track, runner, Game, a flat test
// ground) plus what the runner's own tests need: authored pieces built from
// the piece file format and laid by hand as a chain in front of the runner,
// and a listener on the runner's events.
#pragma once

#include "run/RunFixture.h"

#include "character/Character.h"
#include "character/CharacterRendering.h"
#include "engine/Animation.h"
#include "engine/Log.h"
#include "engine/physics/CharacterController.h"
#include "pickups/IPickup.h"
#include "pickups/PickupParticles.h"
#include "track/PieceAuthoring.h"
#include "track/PieceLibrary.h"
#include "track/TrackSetup.h"
#include "track/TrackStyle.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace runner_test {

constexpr double kStep = run_test::kStep;

// Everything the runner says, in order.
struct EventLog {
  std::vector<std::string> lines;
  engine::SubscriptionSet subs;
  int jumps = 0, landings = 0, rolls = 0, turns = 0;
  std::vector<Character::OnChangeTrackDirection> laneChanges;
  std::vector<std::pair<Character::DeathAnimationType, std::string>> deaths;
  std::vector<Character::CriticalHitType> hits;

  explicit EventLog(Character& c) {
    subs += c.OnJump.Add([this] { ++jumps; lines.push_back("jump"); });
    subs += c.OnLanding.Add([this](engine::Transform*) { ++landings; lines.push_back("landing"); });
    subs += c.OnRoll.Add([this] { ++rolls; lines.push_back("roll"); });
    subs += c.OnTurn.Add([this](bool left) { ++turns; lines.push_back(left ? "turn left" : "turn right"); });
    subs += c.OnChangeTrack.Add([this](Character::OnChangeTrackDirection d) { laneChanges.push_back(d); });
    subs += c.OnDeath.Add([this](Character::DeathAnimationType t, const std::string& n) { deaths.push_back({t, n}); });
    subs += c.OnCriticalHit.Add([this](Character::CriticalHitType t) { hits.push_back(t); });
  }
};

// A pickup that only counts.
class CountingPickup : public IPickup {
 public:
  int taken = 0;
  void NotifyPickup(PickupParticles*) override { ++taken; }
};

struct RunnerFixture : run_test::RunFixture {
  RunnerFixture() {
    std::vector<engine::Material*> opaque, fading;
    RegisterTrackMaterials(e.materials(), opaque, fading);
    EnsureCoinPool(e);
    track->SetMaterials(opaque, fading);
  }

  // One authored variant from the piece file format, kept out of the random
  // choice (probability 0) so only the chain a test lays holds it.
  TrackPiece* Build(const std::string& entryJson) {
    PieceFileResult r;
    ParsePieceFile("{\"pieces\": [" + entryJson + "]}", "test", r);
    for (const std::string& p : r.problems) ADD_FAILURE() << p;
    if (r.pieces.empty()) return nullptr;
    TrackPiece* piece = PieceLibrary::Build(e, r.pieces.front(), track->piecesParent());
    piece->probability = 0;
    return piece;
  }

  // Lays pieces end to end from the world's origin and puts the runner at
  // the start of the first one, in the middle lane, on its feet.
  void Lay(const std::vector<TrackPiece*>& chain) {
    track->Restart();
    TrackPiece* root = chain.front();
    root->transform()->SetLocalPositionAndRotation(engine::kZero, engine::kIdentity);
    root->Activate();
    root->lastZ = root->EstimateLength;
    track->activeTrackPieces.push_back(root);
    root->SetEnabled(true);
    track->StartLaying(root);
    for (size_t i = 1; i < chain.size(); ++i) chain[i - 1]->AttachPiece(chain[i], false);
    character->Restart();
    character->transform()->SetPositionAndRotation({0.0f, 0.0f, 0.0f}, engine::kIdentity);
    character->currentPosition = engine::kZero;
    character->ChooseNextTrackPiece(root);
    Frames(2);  // the pieces' first objects come on
  }
};

}  // namespace runner_test
