#include "track/Track.h"

#include "common/SingleInstance.h"
#include "engine/Engine.h"
#include "engine/Renderer.h"
#include "engine/physics/Collider.h"
#include "track/TrackPiece.h"

namespace {
// Long enough that no stand-in run reaches its end (about 40 minutes at top speed).
constexpr float kFloorLength = 600000.0f;
}  // namespace

Track* Track::Instance() { return common::SingleInstance<Track>("Track"); }

void Track::Awake() {
  engine::Scene& scene = engine().scene();
  engine::GameObject* go = scene.CreateObject("StandInStraight", transform());
  piece_ = go->AddComponent<TrackPiece>();
  piece_->track = this;

  float width = trackSpacing * static_cast<float>(numberOfTracks + 1);
  engine::GameObject* floor = scene.CreateObject("Floor", go->transform());
  floor->transform()->SetLocalPosition({0.0f, -1.0f, kFloorLength * 0.5f - 100.0f});
  auto* box = floor->AddComponent<engine::BoxCollider>();
  box->SetSize({width, 2.0f, kFloorLength});
  auto* r = floor->AddComponent<engine::MeshRenderer>();
  r->mesh = engine::MeshKind::Box;
  r->meshSize = {width, 2.0f, kFloorLength};
  r->color = {0.45f, 0.38f, 0.3f, 1.0f};
  for (int lane = 0; lane < numberOfTracks; ++lane) {
    engine::GameObject* rail = scene.CreateObject("Lane", go->transform());
    rail->transform()->SetLocalPosition({GetTrackX(lane) - trackSpacing, 0.05f, kFloorLength * 0.5f - 100.0f});
    auto* lr = rail->AddComponent<engine::MeshRenderer>();
    lr->mesh = engine::MeshKind::Box;
    lr->meshSize = {6.0f, 0.1f, kFloorLength};
    lr->color = {0.6f, 0.55f, 0.45f, 1.0f};
  }
}

void Track::Restart() {
  showInvincibleRecursiveVisibility = false;
  firstTrackPiece = true;
}

TrackPiece* Track::CreateTrackRoot(EnvType envType) {
  piece_->envType = envType;
  piece_->gameObject()->SetActive(true);
  if (runner.startOn) runner.startOn(piece_);
  return piece_;
}

void Track::LayTrackPieces() { firstTrackPiece = false; }

// The stand-in's piece stays laid: the menu shows the runner standing on it.
void Track::DeactivateTrackPieces() {}
