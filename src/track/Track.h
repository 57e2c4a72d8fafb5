// The chain of laid pieces during a run: starting it with an intro piece,
// laying each new piece over several frames, recycling pieces behind the
// runner and on the branch not taken, queueing forced sequences (tutorial,
// opening sequence, jetpack stretch), clearing obstacles for a revive, and
// the lane geometry and moving origin the runner measures against.
#pragma once

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/Routine.h"
#include "track/TrackTypes.h"

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {
class Camera;
class GameObject;
struct Material;
class Transform;
}  // namespace engine

class TrackPiece;
class TrackPieceController;
class TrackSegment;

// What the track needs of the runner. The character fills it in when it is
// set up; until then the track works without a runner.
struct TrackRunnerLink {
  std::function<void(TrackPiece*)> startOn;      // make a piece the runner's piece (a run's first piece)
  std::function<TrackPiece*()> onTrackPiece;     // the piece under the runner
  engine::Transform* transform = nullptr;        // the runner's transform
};

class Track : public engine::Component {
 public:
  Track() { SetTicks(false, false); }

  static Track* Instance();

  // Scene references and authored values.
  engine::Transform* origin = nullptr;      // moving reference point for distances along the heading
  engine::Transform* trackLeft = nullptr;   // left lane; also the lateral zero of GetPosition
  engine::Transform* trackRight = nullptr;  // right lane
  TrackSegment* trackSegment = nullptr;     // an authored opening sequence, optional
  int numberOfTracks = 3;
  float cleanUpDistance = 2000.0f;          // recycled once the runner is this far past a piece's end
  float aheadDistance = 700.0f;             // track kept laid ahead of the runner
  float aheadAlpha = 600.0f;                // renderers nearer the camera than this turn opaque
  bool tutorial = false;                    // the tutorial is not completed yet
  PieceType tutorialTurn = PieceType::ZForestSquareTurnLeft;  // laid after the tutorial piece
  std::vector<TrackPiece*> activeTrackPieces;
  bool firstTrackPiece = true;
  TrackPieceController* trackPieces = nullptr;
  std::vector<TrackPiece*> trackPiecesForDeactivation;
  float trackSpacing = 20.0f;
  bool limitTurns = true;
  std::vector<engine::Material*> TrackMaterials;      // opaque materials
  std::vector<engine::Material*> TrackFadeMaterials;  // their "_fadeout" twins
  float SecondLapsDistance = 16000.0f;
  int sizePerJetpact = 180;
  int MinDistanceBetweenTurns = 200;
  int MaxDistanceBetweenTurns = 1000;
  int MinDistanceBetweenJunctions = 1000;
  bool showInvincibleRecursiveVisibility = false;
  std::vector<PieceType> QueueList;   // forced piece types, consumed first by the chooser
  TrackPiece* FlyOnFirstTrackPiece = nullptr;
  float FlyOnCharacterZ = 0.0f;

  TrackRunnerLink runner;
  // Raised when a jetpack landing piece is laid, for the jetpack to place its pickups.
  engine::Event<TrackPiece*> onJetpackLanding;

  bool IsRunningOnTutorialTrack() const { return isRunningOnTutorialTrack_; }
  void SetIsRunningOnTutorialTrack(bool value) { isRunningOnTutorialTrack_ = value; }

  void Awake() override;

  // The run controller.
  void Restart();
  TrackPiece* CreateTrackRoot(EnvType envType);
  void LayTrackPieces();
  void DeactivateTrackPieces();
  TrackPiece* rootTrackPiece() const { return root_; }

  // The runner.
  void CleanupTrackPieces(float characterZ);
  void CleanupWhenTurnOnJunction(TrackPiece* tp, bool alternate);
  void MoveCharacterOriginPoint(const engine::Vec3& oldForward, const engine::Vec3& forward, float z);
  float GetTrackX(int trackIndex) const { return trackSpacing * static_cast<float>(trackIndex); }
  float GetLastCheckPoint(float characterZ) const;

  // Revive and shield.
  void LayEmptyPieces(float characterZ, float removeDistance);
  // The jetpack: queues jetpack pieces for at least flyLength and returns the length.
  float LayJetpackPieces(float characterZ, float flyLength, bool alternate);

  // Pickups and power-ups.
  engine::Vec3 GetPosition(float x, float z) const;
  engine::Vec3 GetPosition(float x, float z, const engine::Transform* trans) const;
  float GetDistanceSinceCharacterOrigin(const engine::Vec3& position) const;
  float GetDistanceSinceCharacterOrigin(const engine::Vec3& position, const engine::Vec3& forward) const;

  // Pieces.
  void LayTrackPiece(TrackPiece* piece);
  engine::Routine LayTrackPieceAsync(TrackPiece* piece, bool alternate);
  // Starts the laying routine, owned by the piece so it ends with it.
  void StartLaying(TrackPiece* piece);
  engine::Routine PerformRecursiveRandomizer(engine::GameObject* parent, bool sortSpawnUpgrades);
  bool IsPieceInActivePieces(const TrackPiece* piece) const;
  void SetEnvSetLimitData(EnvType envType);

  // Materials: the counterpart of m in the opaque (or fading) set, or null.
  void SetMaterials(std::vector<engine::Material*> opaque, std::vector<engine::Material*> fading);
  engine::Material* Counterpart(const engine::Material& m, bool opaque) const;

  // The main camera, looked up once a frame for all the pieces' material checks.
  engine::Camera* MainCamera();

  // Where parked pieces live in the scene.
  engine::Transform* piecesParent() const { return piecesParent_; }
  void SetPiecesParent(engine::Transform* parent) { piecesParent_ = parent; }

 private:
  void EnsureSceneReferences();
  engine::Material* CounterpartByName(const engine::Material& m, bool opaque) const;
  void DeactivatePiece(TrackPiece* piece);

  bool isRunningOnTutorialTrack_ = false;
  TrackPiece* root_ = nullptr;
  TrackPiece* startPiece_ = nullptr;  // where the current jetpack measure starts
  engine::Transform* piecesParent_ = nullptr;
  engine::Camera* camera_ = nullptr;
  long cameraFrame_ = -1;
  std::unordered_map<std::string, engine::Material*> opaqueByName_;
  std::unordered_map<std::string, engine::Material*> fadeByName_;
  // Answers of Counterpart by material, opaque ones first: a removed piece
  // switches every renderer back, and a name look-up each built a string.
  mutable std::unordered_map<const engine::Material*, engine::Material*> counterparts_[2];
};
