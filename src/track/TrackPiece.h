// One track piece variant. Every variant exists once in the scene: parked
// (inactive, far below) while unused, then moved into place after its
// predecessor, linked, laid and later recycled. The piece owns the path the
// runner follows over it, the distance bookkeeping the piece chooser reads,
// the turn events, the revive checkpoints and the switch from fading to
// opaque materials as it comes near the camera.
#pragma once

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "track/CheckPoint.h"
#include "track/PieceTypeDefine.h"
#include "track/TrackTypes.h"

#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace engine {
class Renderer;
class Transform;
}  // namespace engine

class Track;
class TrackObject;
class TrackPieceData;

// The answer of GetNextCheckPoint_Type: a lane, a distance, or nothing.
using CheckPointValue = std::variant<std::monostate, int, float>;

class TrackPiece : public engine::Component {
 public:
  using TrackCheckPoint = ::TrackCheckPoint;

  // A renderer that swaps between the fading and the opaque materials.
  struct TrackRenderer {
    engine::Renderer* render = nullptr;
    engine::Bounds bounds;  // centre in piece space; size as seen from the piece
    bool UsingOpaque = true;
    void UpdateMaterials(bool isOpaque, const Track& track);
  };

  TrackPiece();

  // Authored.
  float zSize = 40.0f;           // nominal length without TrackPieceData
  bool isNative = true;          // the distance window counts from the last environment change
  bool isSecondLaps = false;     // only after the run's second-lap distance
  int probability = 1;           // weight among the variants of the type; below 1 excludes it
  float zMinimum = 0.0f;         // lowest distance the variant may be used at
  bool zMaximumActive = false;   // zMaximum applies
  float zMaximum = 0.0f;         // highest distance the variant may be used at
  std::vector<TrackCheckPoint> CheckPoints;  // revive checkpoints, by Z; rebuilt on each laying
  bool isTutorial = false;       // never deactivated by a junction clean-up
  PieceType pieceType = PieceType::ZMaxx;
  bool isSingleChainPiece = false;  // the presentation's single-chain look (read by the runner)
  int lastTurntype = 0;          // written by the runner: 1 left, -1 right

  // Set when created.
  std::vector<TrackObject*> objects;
  std::vector<CheckPoint*> points;
  const PieceTypeDefine* define = nullptr;
  std::vector<TrackRenderer> opaqueRendersDic;
  TrackPieceData* pieceData = nullptr;

  // Run time.
  std::vector<size_t> handelRenders;  // indices into opaqueRendersDic still waiting for opaque
  std::map<engine::Transform*, engine::Vec3> hiddenObstacles;
  std::vector<engine::Transform*> PathLocations;
  std::vector<engine::Transform*> Alternate_PathLocations;
  std::vector<engine::Vec3> GeneratedPath;
  bool UseAlternaterGeneratedPath = false;
  std::vector<engine::Vec3> Alternate_GeneratedPath;
  float Alternate_GeneratedPathLength = 0.0f;
  std::optional<std::vector<engine::Transform*>> InvincibleObjects;
  std::optional<std::vector<engine::Transform*>> InvincibleEffects;
  TrackPiece* PreviousTrackPiece = nullptr;
  TrackPiece* NextTrackPiece = nullptr;
  TrackPiece* Alternate_NextTrackPiece = nullptr;
  float GeneratedPathLength = 0.0f;
  float EstimateLength = 0.0f;
  std::vector<PieceType> PostPieces;  // types still to be forced after this piece
  float lastZ = 0.0f;
  float DistanceSinceLastEnvironmentChange = 0.0f;
  float DistanceSinceLastJunction = 0.0f;
  float DistanceSinceLastTurn = 0.0f;

  // Shared by all pieces of the current engine; each passes the piece and
  // the segment index.
  using SegmentEvent = engine::Event<TrackPiece*, int>;
  static SegmentEvent& onWillTurnNextSegment();  // square corner, segment 1
  static SegmentEvent& onDoTurn();               // corner or junction, segment 2
  static SegmentEvent& onDoTurnEnd();            // second-to-last segment
  static SegmentEvent& onEnvSetChange();         // transition, second-to-last location

  // Creation: once, after the loader has built the piece's objects.
  void Create();

  // Classification, from the catalogue record.
  bool IsSquare() const;
  bool IsJunction() const;
  bool IsSlope() const;
  bool IsNormal() const;
  bool IsTurnLeft() const;   // left corner or junction
  bool IsTurnRight() const;  // right corner or junction
  bool IsTurn() const;
  bool IsJetpackLanding() const;
  bool IsEnvironmentEndToStart() const;

  // Life cycle.
  void Activate();
  void Deactivate();
  void Restart();
  // A piece counts as parked from its deactivation (or creation) until it is
  // activated again, wherever it lies.
  bool IsParked() const { return parked_; }
  // Moves the piece to the given height, keeping x and z.
  void Park(float height);
  // Where a restart parks every piece; a piece built there is left alone.
  static constexpr float kParkHeight = -1000.0f;
  // Switched off, parked and at the parking height: a restart has nothing to do.
  bool OnParkingSpot() const;

  // Laying.
  TrackPiece* AttachPiece(TrackPiece* newPiece, bool alternate);
  TrackPiece* AttachPiece(PieceType newPieceType, bool alternate);
  void AttachRandomPiece(bool alternateRoute, std::vector<PieceType>& queueList, int turn);
  void LayTrackPiecePosition(TrackPiece* piece, bool alternate);
  void CreateSpline();

  // Queries.
  int CurrentSegment() const { return currentSegment_; }
  void SetCurrentSegment(int segment);
  const std::vector<engine::Vec3>& PathInUse() const {
    return UseAlternaterGeneratedPath ? Alternate_GeneratedPath : GeneratedPath;
  }
  float GetCharacterZ(const engine::Vec3& currentPosition) const;
  // Position (xyz) at run distance z, shifted x along trans's right; w is the segment.
  engine::Vec4 GetPosition(float x, float z, engine::Transform* trans, bool alternate) const;
  float GetLastCheckPoint_Z(float characterZ) const;
  CheckPointValue GetNextCheckPoint_Type(const std::string& type, float characterZ) const;
  float StartZ() const { return lastZ - EstimateLength; }

  // Revive support and decorations.
  void DeactivateObstacles(float maxZ);
  void RestoreHiddenObstacles();
  void ShowInvincibleRecursiveVisibility(bool enable, bool force);

  // The per-frame material check (enabled while the piece is laid).
  void LateUpdate() override;

 private:
  void UpdateRenders();
  void SetAllMaterials(bool opaque);
  void HideObstacle(engine::Transform* t, float maxZ);
  void BuildSplinePath(const std::vector<engine::Transform*>& locations, const std::vector<engine::Transform*>* before,
                       const std::vector<engine::Transform*>* after, std::vector<engine::Vec3>& out) const;
  Track& track() const;

  friend class TrackPieceController;
  void NoteOffSpot();

  int currentSegment_ = 0;
  int offSpotSlot_ = -1;  // in the chooser's list of pieces off the parking spot
  int chunkList_ = -1;    // the chooser's list this variant is in
  bool parked_ = true;
  bool deactivated_ = false;  // removed by Deactivate since it was last activated
  bool created_ = false;
  mutable Track* track_ = nullptr;
};

// A uniform Catmull-Rom spline through control points: N + 1 samples at t = i / N.
void SampleCatmullRom(const std::vector<engine::Vec3>& control, int samples, std::vector<engine::Vec3>& out);
float PolylineLength(const std::vector<engine::Vec3>& points);
