/*
 * Moves a bare transform along the generated paths of the track's pieces, picking exits at
 * junctions from its own seeded generator. Begin restarts the track and lays the first pieces;
 * Step then extends the track ahead, uses up the distance segment by segment, and calls Enter
 * whenever it crosses into the next piece. The place within a piece is kept as segment_, the index
 * of the path segment, and along_, the distance covered on it. When it claims the runner, the
 * track's runner hooks point at this object.
 */
#include "track/TrackWalker.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "track/Track.h"
#include "track/TrackAhead.h"
#include "track/TrackPiece.h"

using engine::Vec3;

TrackWalker::TrackWalker(Track& track, uint64_t seed, bool claimRunner)
    : track_(track), random_(seed), claimRunner_(claimRunner) {
  engine::GameObject* go = track.gameObject()->scene().CreateObject("TrackWalker");
  body_ = go->transform();
  if (claimRunner_) {
    track_.runner.onTrackPiece = [this] { return piece_; };
    track_.runner.transform = body_;
  }
}

TrackWalker::~TrackWalker() {
  // The hooks capture this object, so they must not outlive it. A walker that never claimed the
  // runner leaves them to whoever set them.
  if (!claimRunner_) return;
  track_.runner.onTrackPiece = nullptr;
  track_.runner.transform = nullptr;
  track_.runner.startOn = nullptr;
}

engine::Vec3 TrackWalker::position() const { return body_->position(); }
engine::Vec3 TrackWalker::forward() const { return body_->forward(); }

void TrackWalker::Begin(EnvType env) {
  // Set before the root is created so the hook is in place by then. For the same reason piece_ is
  // cleared before CreateTrackRoot: clearing it afterwards could undo an Enter made through the
  // hook.
  if (claimRunner_) track_.runner.startOn = [this](TrackPiece* root) { Enter(root); };
  track_.Restart();
  z_ = 0.0f;
  turn_ = 0;
  piece_ = nullptr;
  track_.CreateTrackRoot(env);
  track_.LayTrackPieces();
}

void TrackWalker::Enter(TrackPiece* piece) {
  piece_ = piece;
  segment_ = 0;
  along_ = 0.0f;
  if (!piece_) return;
  if (piece_->GeneratedPath.size() < 2) piece_->CreateSpline();
  if (piece_->IsJunction() && piece_->Alternate_NextTrackPiece) {
    // Range(0, 2) yields 0 or 1, an even choice. The alternate exit is used just when its path has
    // at least two points, and the cleanup is told the exit really taken.
    bool right = random_.Range(0, 2) == 1;
    piece_->UseAlternaterGeneratedPath = right && piece_->Alternate_GeneratedPath.size() >= 2;
    track_.CleanupWhenTurnOnJunction(piece_, !piece_->UseAlternaterGeneratedPath);
  }
  piece_->SetCurrentSegment(0);
  const std::vector<Vec3>& path = piece_->PathInUse();
  if (path.size() >= 2) {
    Vec3 dir = engine::Normalize(path[1] - path[0]);
    // Dropping y keeps the body upright on slopes. The tiny z offset keeps the direction from
    // being zero when the segment is vertical.
    body_->SetPositionAndRotation(path[0], engine::LookRotation(Vec3(dir.x, 0.0f, dir.z) + Vec3(0, 0, 1e-6f), engine::kUp));
  }
  if (onEnterPiece) onEnterPiece(piece_);
  track_.CleanupTrackPieces(z_);
}

void TrackWalker::LayTrackChunks(TrackPiece* piece, float ahead, int length, int turn) {
  LayTrackAhead(track_, piece, ahead, length, turn, [this] { ++attachFailures_; });
}

// Carries what is left of the distance over segment and piece borders. With segments 10 long and
// along_ at 8, a step of 5 uses 2 to finish the segment, then ends 3 into the next.
void TrackWalker::Step(float distance) {
  if (!piece_) return;
  LayTrackChunks(piece_, track_.aheadDistance, 0, 0);
  while (distance > 0.0f && piece_) {
    const std::vector<Vec3>* path = &piece_->PathInUse();
    if (path->size() < 2) {
      piece_->CreateSpline();
      path = &piece_->PathInUse();
      if (path->size() < 2) {
        ++stalls_;
        return;
      }
    }
    // A path of n points has n - 1 segments, so this is the end of the piece. If the exit in use
    // has no following piece, a stall is counted and the rest of the distance is dropped.
    if (segment_ + 1 >= static_cast<int>(path->size())) {
      TrackPiece* next = piece_->UseAlternaterGeneratedPath ? piece_->Alternate_NextTrackPiece : piece_->NextTrackPiece;
      if (!next) {
        ++stalls_;
        return;
      }
      Enter(next);
      continue;
    }
    Vec3 a = (*path)[static_cast<size_t>(segment_)], b = (*path)[static_cast<size_t>(segment_) + 1];
    float len = glm::length(b - a);
    float left = len - along_;
    // Strictly less: landing exactly on the end starts the next segment at 0, so along_ stays
    // below the segment's length.
    if (distance < left) {
      along_ += distance;
      distance = 0.0f;
    } else {
      distance -= left;
      along_ = 0.0f;
      ++segment_;
      if (segment_ + 1 < static_cast<int>(path->size())) piece_->SetCurrentSegment(segment_);
    }
  }
  if (!piece_) return;
  const std::vector<Vec3>& path = piece_->PathInUse();
  // The body is placed once, after the distance is used up, and z_ is read from that point; Enter
  // passes it to the cleanup at the next border.
  if (segment_ + 1 < static_cast<int>(path.size())) {
    Vec3 a = path[static_cast<size_t>(segment_)], b = path[static_cast<size_t>(segment_) + 1];
    Vec3 dir = engine::Normalize(b - a);
    Vec3 p = a + dir * along_;
    body_->SetPositionAndRotation(p, engine::LookRotation(Vec3(dir.x, 0.0f, dir.z) + Vec3(0, 0, 1e-6f), engine::kUp));
    z_ = piece_->GetCharacterZ(p);
  }
}
