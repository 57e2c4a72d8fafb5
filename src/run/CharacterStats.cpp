/*
 * Answers the runner's events by reading a run counter and writing it back one higher. Start hooks
 * the listeners up once; from then on the GameStats setters do the rest, since they also pass each
 * step on to the tasks.
 */
#include "run/CharacterStats.h"

#include "character/Character.h"
#include "engine/GameObject.h"
#include "run/GameStats.h"

void CharacterStats::Start() {
  character = GetComponent<Character>();
  // Used only when this object carries no Character of its own.
  if (!character) character = Character::Instance();
  stats = &GameStats::Instance();

  listeners += character->OnJump.Add([this] { stats->SetJumps(stats->jumps() + 1); });
  listeners += character->OnRoll.Add([this] {
    stats->SetRolls(stats->rolls() + 1);
    switch (character->TrackIndex()) {
      case 0: stats->SetRollsLeftTrack(stats->rollsLeftTrack() + 1); break;
      case 1: stats->SetRollsCenterTrack(stats->rollsCenterTrack() + 1); break;
      case 2: stats->SetRollsRightTrack(stats->rollsRightTrack() + 1); break;
      default: break;  // no fourth lane to count
    }
  });
  listeners += character->OnCriticalHit.Add([this](Character::CriticalHitType type) {
    switch (type) {
      case Character::CriticalHitType::Scene:
      // Scene and gear crashes share one counter.
      case Character::CriticalHitType::Gear: stats->SetGearHit(stats->gearHit() + 1); break;
      case Character::CriticalHitType::MovingTrain: stats->SetMovingTrainHit(stats->movingTrainHit() + 1); break;
      case Character::CriticalHitType::Fall: stats->SetFall(stats->fall() + 1); break;
      case Character::CriticalHitType::None: break;
    }
  });
}
