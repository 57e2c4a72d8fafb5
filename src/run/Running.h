// The normal character state: the runner runs at the speed of the curve,
// answers swipes with jumps, rolls, lane changes and turns, and hands a
// critical hit to Game.Die.
#pragma once

#include "run/CharacterState.h"

class Character;
class Game;
class GameCamera;

class Running : public CharacterState {
 public:
  static Running* Instance();

  float cameraFOV = 60.0f;                   // before division by the aspect ratio
  float characterChangeTrackLength = 30.0f;  // units along the track per lane change
  bool transitionFromHeight = false;         // entered running from high above the track
  bool willTurnNextSegment = false;          // the next segment is a corner: left and right turn

  void Awake() override;
  engine::Routine Begin() override;
  void HandleCriticalHit(DieType type) override;
  void HandleSwipe(SwipeDir swipeDir) override;
  bool IsInTransitionFromHeight() const { return transitionFromHeight; }

 private:
  Game* game = nullptr;
  Character* character = nullptr;
  GameCamera* characterCamera = nullptr;
};
