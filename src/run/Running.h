// The normal character state: the runner runs at the speed of the curve,
// answers swipes with jumps, rolls, lane changes and turns at announced
// corners, and hands a critical hit to Game.Die.
#pragma once

#include "run/CharacterState.h"

namespace engine {
class CharacterController;
class Transform;
}  // namespace engine

class Character;
class CharacterRendering;
class Game;
class GameCamera;
class TrackPiece;

class Running : public CharacterState {
 public:
  // Where the runner runs: on the ground, or (when there are trains to run
  // on) on top of one or in the air between.
  enum class RunPosition { ground = 0, train = 1, air = 2 };

  static Running* Instance();

  float cameraFOV = 70.0f;                   // vertical; GameCamera::FieldOfViewFor fits it to the screen
  float characterChangeTrackLength = 30.0f;  // units along the track per lane change
  bool transitionFromHeight = false;         // entered running from high above the track
  bool willTurnNextSegment = false;          // a square corner is announced: left and right turn
  // A left or right swipe this long before a square corner's window opens
  // turns when it opens rather than changing lane: at top speed the window
  // lasts about a third of a second, less than a person's spread of timing.
  float earlyTurnSeconds = 0.25f;
  RunPosition currentRunPosition = RunPosition::ground;

  void Awake() override;
  engine::Routine Begin() override;
  void HandleCriticalHit(DieType type) override;
  void HandleSwipe(SwipeDir swipeDir) override;
  bool IsInTransitionFromHeight() const { return transitionFromHeight; }

 private:
  Game* game = nullptr;
  Character* character = nullptr;
  engine::CharacterController* characterController = nullptr;
  engine::Transform* characterTransform = nullptr;
  CharacterRendering* characterRendering = nullptr;
  GameCamera* characterCamera = nullptr;
  engine::Transform* characterCameraTransform = nullptr;
  TrackPiece* windowAtDeath_ = nullptr;  // the corner whose turn window a death closed
  // Whether the runner is on a square corner within earlyTurnSeconds of its window.
  bool JustBeforeTurnWindow() const;
  int earlyTurn_ = 0;  // -1 left, +1 right: swiped just before the window
  float earlyTurnUntil_ = 0.0f;
};
