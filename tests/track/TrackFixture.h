// A small world for the track's tests: an engine over the shipped resources,
// the reference catalogue, the track's materials and a Track object, with
// helpers to build piece variants from the file format or by hand.
#pragma once

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "track/PieceAuthoring.h"
#include "track/PieceLibrary.h"
#include "track/Track.h"
#include "track/TrackDatas.h"
#include "track/TrackPiece.h"
#include "track/TrackPieceController.h"
#include "track/TrackObject.h"
#include "track/TrackPieceData.h"
#include "track/TrackSetup.h"
#include "track/TrackStyle.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class TrackWorld {
 public:
  explicit TrackWorld(uint64_t seed = 7) : engine_({RUNNER_RESOURCE_DIR, "", seed}) {
    TrackDatas::SetDefaultEnvData();
    TrackDatas::SetDefaultTrackPieceTypeData();
    TrackDatas::Instance().isTutorialCompleted = [this] { return tutorialCompleted; };
    std::vector<engine::Material*> opaque, fading;
    RegisterTrackMaterials(engine_.materials(), opaque, fading);
    EnsureCoinPool(engine_);
    engine::GameObject* go = engine_.scene().CreateObject("Track");
    go->SetActive(false);
    track_ = go->AddComponent<Track>();
    go->SetActive(true);
    track_->SetMaterials(opaque, fading);
  }

  engine::Engine& engine() { return engine_; }
  Track& track() { return *track_; }
  TrackPieceController& chooser() { return TrackPieceController::Instance(); }

  // Builds every variant of a piece file text; fails the test on problems.
  std::vector<TrackPiece*> BuildFromText(const std::string& json) {
    PieceFileResult r;
    ParsePieceFile(json, "test", r);
    for (const std::string& p : r.problems) ADD_FAILURE() << p;
    std::vector<TrackPiece*> out;
    for (const PieceBlueprint& s : r.pieces) out.push_back(PieceLibrary::Build(engine_, s, track_->piecesParent()));
    return out;
  }
  TrackPiece* BuildOne(const std::string& entryJson) {
    auto v = BuildFromText("{\"pieces\": [" + entryJson + "]}");
    return v.empty() ? nullptr : v.front();
  }

  // A bare piece: a root with a TrackPiece and no TrackPieceData (the default straight path).
  TrackPiece* BarePiece(PieceType type, float zSize = 40.0f, const std::string& name = "Bare") {
    engine::GameObject* go = engine_.scene().CreateObject(name, track_->piecesParent());
    go->SetActive(false);
    auto* p = go->AddComponent<TrackPiece>();
    p->pieceType = type;
    p->zSize = zSize;
    p->Create();
    p->Park(-1000.0f);
    return p;
  }

  // A piece with TrackPieceData path locations at the given local points
  // (the last one's yaw turns the next piece).
  TrackPiece* PathPiece(PieceType type, const std::vector<engine::Vec3>& points, float exitYaw = 0.0f,
                        const std::string& name = "PathPiece") {
    engine::GameObject* go = engine_.scene().CreateObject(name, track_->piecesParent());
    go->SetActive(false);
    auto* data = go->AddComponent<TrackPieceData>();
    engine::GameObject* holder = engine_.scene().CreateObject("PathLocations", go->transform());
    for (size_t i = 0; i < points.size(); ++i) {
      engine::GameObject* loc = engine_.scene().CreateObject("p" + std::to_string(i), holder->transform());
      float yaw = i + 1 == points.size() ? exitYaw : 0.0f;
      loc->transform()->SetLocalPositionAndRotation(points[i], engine::Euler(0.0f, yaw, 0.0f));
      data->PathLocations.push_back(loc->transform());
    }
    data->CalcEstimateLength();
    auto* p = go->AddComponent<TrackPiece>();
    p->pieceType = type;
    p->zSize = data->EstimateLength;
    p->Create();
    p->Park(-1000.0f);
    return p;
  }

  // Makes piece the run's root, as CreateTrackRoot does, without choosing a variant.
  void MakeRoot(TrackPiece* piece) {
    piece->transform()->SetLocalPositionAndRotation(engine::kZero, engine::kIdentity);
    piece->Activate();
    piece->lastZ = piece->zSize;
    track_->activeTrackPieces.push_back(piece);
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine_.Frame(1.0 / 60.0);
  }

  bool tutorialCompleted = true;

 private:
  engine::Engine engine_;
  Track* track_ = nullptr;
};
