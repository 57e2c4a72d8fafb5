// The runner on the chain of pieces: its point on the centre line, moving
// from piece to piece, keeping track laid ahead, square corners, bends and
// forks, and the tutorial's return to its last checkpoint.
#include "character/Character.h"

#include "character/GameCamera.h"
#include "engine/Engine.h"
#include "engine/physics/CharacterController.h"
#include "pickups/Flypack.h"
#include "run/Game.h"
#include "run/Running.h"
#include "track/Track.h"
#include "track/TrackAhead.h"
#include "track/TrackPiece.h"

#include <algorithm>
#include <cmath>
#include <string>

using engine::Vec3;

namespace {

// A frame crosses a few segments at most (a segment is rarely shorter than a
// few units and a frame covers under ten at top speed); this many passes
// mean the walk is going round in circles.
constexpr int kSegmentWalkCap = 256;
// Shorter segments carry no direction: the walk steps over them.
constexpr float kTinySegment = 1e-4f;

void EnsurePath(TrackPiece* piece) {
  if (piece && piece->PathInUse().size() < 2) piece->CreateSpline();
}

}  // namespace

bool Character::AutoSteered() const {
  return game && (game->IsInSprintMode() || (game->flypack && game->flypack->isActive));
}

TrackPiece* Character::NextOnPath(const TrackPiece* piece) {
  if (!piece) return nullptr;
  return piece->UseAlternaterGeneratedPath && piece->Alternate_NextTrackPiece ? piece->Alternate_NextTrackPiece
                                                                              : piece->NextTrackPiece;
}

TrackPiece* Character::PreviousOnPath(const TrackPiece* piece) {
  // A recycled piece keeps being named as the predecessor of the piece that
  // followed it, and may since have been laid again somewhere ahead: only a
  // live piece that still leads here is the way back.
  TrackPiece* prev = piece ? piece->PreviousTrackPiece : nullptr;
  if (!prev || prev->IsParked() || NextOnPath(prev) != piece) return nullptr;
  return prev;
}

// ---------------------------------------------------------------------------
// Advancing along the path

void Character::CalcPointAlongTrackPiece(TrackPiece* piece, float previousY, Vec3& pointAlongTrack,
                                         Vec3& forwardDirection) {
  if (!piece || !track) return;
  LayTrackChunks(OnTrackPiece, z, track->aheadDistance, 0, 0);

  EnsurePath(OnTrackPiece);
  Path = &OnTrackPiece->PathInUse();
  if (Path->size() < 2) return;  // nothing after it yet: no path to follow
  if (CurrentSegment + 1 >= static_cast<int>(Path->size())) {
    // Past the last point. Without a successor the runner waits at the end
    // for one to be attached.
    TrackPiece* next = NextOnPath(OnTrackPiece);
    if (!next) return;
    DoTurnLeftNextSegment = DoTurnRightNextSegment = false;
    CurrentSegment = 0;
    ChooseNextTrackPiece(next);
    EnsurePath(OnTrackPiece);
    Path = &OnTrackPiece->PathInUse();
    if (Path->size() < 2) return;
  }

  float step = (game ? game->currentSpeed : 0.0f) * Dt();
  Vec3 pos = transform()->position();
  pointAlongTrack = Vec3(pos.x, previousY, pos.z) + forwardDirection * step;

  bool sprint = AutoSteered();
  if (OnTrackPiece->IsSquare() && !sprint) {
    autoTurn = false;
  } else if (sprint) {
    autoTurn = true;
  } else if (OnTrackPiece->IsJunction()) {
    int lane = trackMovement != 0 ? trackIndexTarget : trackIndex;
    autoTurn = lane != 1;
  } else {
    autoTurn = true;
  }

  if (!IsOverGround) return;  // off the track: straight on, wherever that leads

  auto segmentOf = [this](Vec3& a, Vec3& dir, float& length) {
    a = (*Path)[static_cast<size_t>(CurrentSegment)];
    Vec3 b = (*Path)[static_cast<size_t>(CurrentSegment) + 1];
    length = glm::length(b - a);
    dir = length > kTinySegment ? (b - a) / length : Vec3(0.0f);
  };
  Vec3 a, dir;
  float length = 0.0f;
  segmentOf(a, dir, length);
  float d = glm::dot(pointAlongTrack - a, dir);
  bool atEnd = false;
  int passes = 0;
  while (d > length || length <= kTinySegment) {
    if (++passes > kSegmentWalkCap) {
      engine::Log::Warning("Segment walk stopped after " + std::to_string(kSegmentWalkCap) + " passes on segment " +
                           std::to_string(CurrentSegment));
      break;
    }
    int before = CurrentSegment;
    TrackPiece* beforePiece = OnTrackPiece;
    CurrentSegment += 1;
    if (CurrentSegment + 1 >= static_cast<int>(Path->size())) {
      TrackPiece* next = NextOnPath(OnTrackPiece);
      if (!next) {
        CurrentSegment = before;  // wait at the end of the last laid path
        atEnd = true;
        break;
      }
      DoTurnLeftNextSegment = DoTurnRightNextSegment = false;
      CurrentSegment = 0;
      ChooseNextTrackPiece(next);
      EnsurePath(OnTrackPiece);
      Path = &OnTrackPiece->PathInUse();
      if (Path->size() < 2) return;
    }
    // The piece's segment events may move the runner's segment (a held
    // corner puts it back) or switch the path in use (a fork's branch).
    OnTrackPiece->SetCurrentSegment(CurrentSegment);
    Path = &OnTrackPiece->PathInUse();
    if (CurrentSegment + 1 >= static_cast<int>(Path->size())) CurrentSegment = static_cast<int>(Path->size()) - 2;
    segmentOf(a, dir, length);
    d = glm::dot(pointAlongTrack - a, dir);
    // A pass that ends where it began is a held corner: the runner runs on
    // straight along this segment's line.
    if (CurrentSegment == before && OnTrackPiece == beforePiece) {
      engine::Log::Info("Break for same segment: " + std::to_string(CurrentSegment));
      break;
    }
  }
  if (atEnd) d = std::min(d, length);

  forwardDirection = dir * static_cast<float>(dirctionFlag);
  pointAlongTrack = a + dir * d;

  if (!autoTurn && canTurnAtSqureTurn && Path->size() >= 4) {
    const Vec3& a1 = (*Path)[1];
    const Vec3& a2 = (*Path)[2];
    Vec3 e = engine::Normalize(a2 - a1);
    float r = glm::dot(a2 - transform()->position(), e);
    if (r < 1.1f * TrackSpacing()) {
      canTurnAtSqureTurn = false;
      TrackPiece* corner = OnTrackPiece;
      if (DoTurnLeftNextSegment)
        SqureTurnLeft(corner);
      else if (DoTurnRightNextSegment)
        SqureTurnRight(corner);
      Path = &corner->PathInUse();
      CurrentSegment = 2;
      if (corner->CurrentSegment() != 2) corner->SetCurrentSegment(2);
      Path = &OnTrackPiece->PathInUse();
      if (Path->size() >= 4 && OnTrackPiece == corner) {
        const Vec3& c = (*Path)[2];
        Vec3 f = engine::Normalize((*Path)[3] - c);
        float along = glm::dot(transform()->position() - c, f);
        forwardDirection = f * static_cast<float>(dirctionFlag);
        pointAlongTrack = c + f * along;
      }
    }
  }
}

void Character::CalcPointBackAlongTrackPiece(TrackPiece* piece, float previousY, Vec3& pointAlongTrack,
                                             Vec3& forwardDirection) {
  if (!piece) return;
  EnsurePath(OnTrackPiece);
  Path = &OnTrackPiece->PathInUse();
  if (Path->size() < 2) return;
  CurrentSegment = std::clamp(CurrentSegment, 0, static_cast<int>(Path->size()) - 2);
  float step = (game ? game->currentSpeed : 0.0f) * Dt();
  Vec3 pos = transform()->position();
  pointAlongTrack = Vec3(pos.x, previousY, pos.z) - forwardDirection * step;
  Vec3 a = (*Path)[static_cast<size_t>(CurrentSegment)];
  Vec3 dir = engine::Normalize((*Path)[static_cast<size_t>(CurrentSegment) + 1] - a);
  float d = glm::dot(pointAlongTrack - a, dir);
  for (int passes = 0; d < 0.0f && passes < kSegmentWalkCap; ++passes) {
    if (CurrentSegment == 0) {
      TrackPiece* prev = PreviousOnPath(OnTrackPiece);
      if (!prev || prev->PathInUse().size() < 2) {
        d = 0.0f;  // the start of the chain
        break;
      }
      TrackPiece* old = OnTrackPiece;
      OnTrackPiece = prev;
      OnChangeOnTrackPiece.Raise(old, prev);
      Path = &OnTrackPiece->PathInUse();
      CurrentSegment = static_cast<int>(Path->size()) - 2;
    } else {
      CurrentSegment -= 1;
    }
    OnTrackPiece->SetCurrentSegment(CurrentSegment);
    a = (*Path)[static_cast<size_t>(CurrentSegment)];
    dir = engine::Normalize((*Path)[static_cast<size_t>(CurrentSegment) + 1] - a);
    d = glm::dot(pointAlongTrack - a, dir);
  }
  forwardDirection = dir;
  pointAlongTrack = a + dir * d;
}

// ---------------------------------------------------------------------------
// Changing piece

void Character::ChooseNextTrackPiece(TrackPiece* rootPiece) {
  TrackPiece* old = OnTrackPiece;
  OnTrackPiece = rootPiece;
  OnChangeOnTrackPiece.Raise(old, rootPiece);
  // A square turn commanded on the piece left behind (a sprint sets one at
  // every corner) must not be performed on this one.
  canTurnAtSqureTurn = false;
  if (rootPiece) {
    if (characterCamera) characterCamera->SmoothRotationSpeed = rootPiece->IsSquare() ? 15.0f : turnSmoothRotationSpeed;
    bool sprint = AutoSteered();
    if (rootPiece->IsSlope())
      characterController->SetEnabled(false);
    else if (!sprint)
      characterController->SetEnabled(true);
    bool flying = game && game->flypack && game->flypack->isActive;
    if (rootPiece->IsJunction() && flying && isCharacterInMidTrack()) {
      // The game's own generator, so a seeded run repeats.
      int r = engine().random().Range(0, 100);
      float speed = game->currentSpeed > 0.0f ? game->currentSpeed : 1.0f;
      float length = RunningState() ? RunningState()->characterChangeTrackLength : 30.0f;
      ChangeTrack(r > 59 ? 1 : -1, length / speed);
    }
  }
  if (track) track->CleanupTrackPieces(z);
}

// ---------------------------------------------------------------------------
// Laying track ahead

void Character::LayTrackChunks(TrackPiece* currentPiece, float /*characterZ*/, float trackAheadDistance, int length,
                               int turn) {
  if (!track) return;
  LayTrackAhead(*track, currentPiece, trackAheadDistance, length, turn,
                [] { engine::Log::Warning("Could not add track piece"); });
}

// ---------------------------------------------------------------------------
// Turns

void Character::OnDoTurn(TrackPiece* piece, int segment) {
  if (!piece || piece != OnTrackPiece || !IsOverGround) return;
  bool left = false, right = false;
  bool sprint = AutoSteered();
  if (autoTurn && piece->IsSquare()) {
    left = piece->IsTurnLeft();
    right = !left && piece->IsTurnRight();
    afterTurnTrackIndex = 1;
    canTurnAtSqureTurn = true;
  } else if (autoTurn && (piece->IsJunction() || sprint)) {
    int r = engine().random().Range(0, 100);
    if (r > 49) {
      ChangeTrack(-1, 0.3f);
      left = true;
    } else {
      ChangeTrack(1, 0.3f);
      right = true;
    }
  } else if (autoTurn) {
    // A bend outside a sprint has one way on: it is taken as it comes,
    // without shoving the runner into another lane.
    left = piece->IsTurnLeft();
    right = !left && piece->IsTurnRight();
  } else if (piece->IsSquare()) {
    // The player's swipe chose, or nobody did yet.
    left = DoTurnLeftNextSegment;
    right = !left && DoTurnRightNextSegment;
  }

  const std::vector<Vec3>& path = piece->PathInUse();
  if (segment >= 0 && segment + 1 < static_cast<int>(path.size()) && track) {
    Vec3 leg = engine::Normalize(path[static_cast<size_t>(segment) + 1] - path[static_cast<size_t>(segment)]);
    track->MoveCharacterOriginPoint(transform()->forward(), leg, z);
  }

  if (left) {
    if (!piece->IsSquare()) {
      isTurning = true;
      DoTurnLeftNextSegment = false;
    }
    if (piece->IsJunction()) track->CleanupWhenTurnOnJunction(piece, true);
  } else if (right) {
    if (!piece->IsSquare()) {
      if (!piece->Alternate_GeneratedPath.empty()) piece->UseAlternaterGeneratedPath = true;
      isTurning = true;
      DoTurnRightNextSegment = false;
    }
    if (piece->IsJunction()) track->CleanupWhenTurnOnJunction(piece, false);
  } else if (!autoTurn) {
    engine::Log::Info("DoTurn");
    CurrentSegment = segment - 1;
    piece->SetCurrentSegment(segment - 1);
  }
}

void Character::OnDoTurnEnd(TrackPiece* piece, int /*segment*/) {
  if (piece && piece == OnTrackPiece) isTurning = false;
}

void Character::doTurnLeft() { CommandSquareTurn(true); }

void Character::doTurnRight() { CommandSquareTurn(false); }

void Character::CommandSquareTurn(bool left) {
  if (!OnTrackPiece || OnTrackPiece->GeneratedPath.size() < 3) return;
  const Vec3& p1 = OnTrackPiece->GeneratedPath[1];
  const Vec3& p2 = OnTrackPiece->GeneratedPath[2];
  // How far before the corner point the swipe came decides the exit lane:
  // early swipes cut to the inside lane, late ones swing wide.
  float r = glm::dot(p2 - currentPosition, engine::Normalize(p2 - p1));
  float half = 0.5f * TrackSpacing();
  int early = left ? 0 : 2, late = left ? 2 : 0;
  int lane = std::fabs(r) < half ? 1 : (r > half ? early : late);
  afterTurnTrackIndex = lane;
  currentTrackIndex = static_cast<float>(lane);
  canTurnAtSqureTurn = true;
}

void Character::SqureTurnLeft(TrackPiece* piece) {
  if (!piece) return;
  engine::Log::Info("Turn Left:" + std::to_string(engine().time().frameCount()));
  const std::vector<Vec3>& path = piece->GeneratedPath;
  if (path.size() < 4) return;
  Vec3 dir = engine::Normalize(path[3] - path[2]);
  dirctionFlag = piece->IsTurnLeft() ? 1 : -1;
  FaceAfterSquareTurn(dir * static_cast<float>(dirctionFlag), true);
}

void Character::SqureTurnRight(TrackPiece* piece) {
  if (!piece) return;
  engine::Log::Info("Turn Right:" + std::to_string(engine().time().frameCount()));
  const std::vector<Vec3>* path = &piece->GeneratedPath;
  if (!piece->Alternate_GeneratedPath.empty()) {
    piece->UseAlternaterGeneratedPath = true;
    path = &piece->Alternate_GeneratedPath;
  }
  if (path->size() < 4) return;
  Vec3 dir = engine::Normalize((*path)[3] - (*path)[2]);
  dirctionFlag = piece->IsTurnRight() ? 1 : -1;
  FaceAfterSquareTurn(dir * static_cast<float>(dirctionFlag), false);
}

void Character::FaceAfterSquareTurn(const Vec3& facing, bool left) {
  transform()->SetRotation(engine::LookRotation(facing, engine::kUp));
  currentDirection = facing;
  // A lane change still running would drag the runner off the lane the turn
  // put it in.
  StopAllCoroutines();
  trackIndex = trackIndexTarget = afterTurnTrackIndex;
  trackMovement = trackMovementNext = 0;
  trackIndexPosition = static_cast<float>(afterTurnTrackIndex);
  x = track->GetTrackX(afterTurnTrackIndex);
  characterRotation = 0.0f;
  SetRootYaw(0.0f);
  if (characterCamera) characterCamera->BetweenReset();
  OnTurn.Raise(left);
}

// ---------------------------------------------------------------------------
// The tutorial's return to its last checkpoint

void Character::SetBackToCheckPoint(float zoomTime) {
  currentTrackIndex = 1.0f;
  trackIndex = trackIndexTarget = initialTrackIndex;
  trackMovement = trackMovementNext = 0;
  trackIndexPosition = 1.0f;
  float checkpoint = track ? track->GetLastCheckPoint(z) : z;
  StartCoroutine(MoveCharacterToPosition(track ? track->GetTrackX(1) : x, checkpoint, zoomTime));
}

int Character::PlaceOnPiece(TrackPiece* piece, float d, float laneOffset, float lift) {
  engine::Vec4 p = piece->GetPosition(laneOffset, d, transform(), piece->UseAlternaterGeneratedPath);
  transform()->SetPosition(Vec3(p.x, p.y + lift, p.z));
  int segment = static_cast<int>(p.w);
  const std::vector<Vec3>& path = piece->PathInUse();
  if (segment + 1 < static_cast<int>(path.size())) {
    Vec3 a = path[static_cast<size_t>(segment)];
    Vec3 dir = engine::Normalize(path[static_cast<size_t>(segment) + 1] - a);
    currentDirection = dir;
    currentPosition = a + dir * glm::dot(Vec3(p.x, p.y, p.z) - a, dir);
  }
  return segment;
}

engine::Routine Character::MoveCharacterToPosition(float newX, float newZ, float time) {
  if (game) game->ChangeState(nullptr);
  immuneToCriticalHit = true;
  moveBack = true;
  stopColliding = true;
  characterController->SetEnabled(false);
  OnTutorialMoveBackToCheckPoint.Raise(time);

  // Back along the track to the checkpoint's distance, not only into its
  // lane: otherwise the runner resumes at the obstacle that hit it.
  TrackPiece* target = OnTrackPiece;
  for (int hops = 0; target && target->StartZ() > newZ && PreviousOnPath(target) && hops < kSegmentWalkCap; ++hops)
    target = PreviousOnPath(target);
  bool reachable = target && target->PathInUse().size() >= 2 && newZ >= target->StartZ() - 0.01f;
  if (reachable && target != OnTrackPiece) {
    TrackPiece* old = OnTrackPiece;
    OnTrackPiece = target;
    OnChangeOnTrackPiece.Raise(old, target);
  }
  float oldX = x, oldZ = z;
  float start = Now();
  for (;;) {
    float t = time > 0.0f ? (Now() - start) / time : 1.0f;
    x = engine::SmoothStep(oldX, newX, t);
    if (reachable) {
      float d = engine::SmoothStep(oldZ, newZ, t);
      int segment = PlaceOnPiece(OnTrackPiece, std::max(d, OnTrackPiece->StartZ()), x - TrackSpacing(), 0.0f);
      CurrentSegment = segment;
      OnTrackPiece->SetCurrentSegment(segment);
      z = OnTrackPiece->GetCharacterZ(currentPosition);
      lastcharacterPosition = transform()->position();
    }
    if (t >= 1.0f) break;
    co_await engine::NextFrame{};
  }
  // On its feet at the checkpoint, whatever it was doing when it was hit.
  verticalSpeed = 0.0f;
  isJumping = isFalling = inAirJump = false;
  IsOverGround = true;
  dirctionFlag = 1;
  DoTurnLeftNextSegment = DoTurnRightNextSegment = canTurnAtSqureTurn = false;
  StartCoroutine(moveBackTime());
}

engine::Routine Character::moveBackTime() {
  co_await engine::WaitSeconds{0.8f};
  immuneToCriticalHit = false;
  moveBack = false;
  // Set down from just above the path: a controller switched on level with
  // the ground can start inside it and drop through.
  transform()->SetPosition(transform()->position() + engine::kUp * 2.0f);
  characterController->SetEnabled(true);
  characterController->Move({0.0f, -4.0f, 0.0f});
  IsGrounded = characterController->isGrounded();
  OnTutorialStartFromCheckPoint.Raise();
  stopColliding = false;
  if (game) {
    game->ChangeState(game->running);
    game->isRunSide = false;
    game->userSideAnimation = false;
  }
}
