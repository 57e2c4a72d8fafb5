// The runner's looks: which clip of the figure plays when the runner jumps,
// lands, rolls, dodges, turns, falls or dies, and the side-run and slide
// presentation. It also ends the roll: a roll lasts as long as its clip.
// It sits on the runner's object and listens to the runner's events.
#pragma once

#include "engine/Component.h"
#include "engine/Routine.h"
#include "engine/Scheduler.h"

#include <string>
#include <vector>

namespace engine {
class Animation;
}

class Character;
class Game;

class CharacterRendering : public engine::Component {
 public:
  CharacterRendering() { SetTicks(true, false); }  // the run clip's pace follows the speed

  // Clip names; the death lists are picked from at random.
  std::string runClip = "run";
  std::string introRunClip = "introRun";
  std::string idleClip = "idle";
  std::string jumpClip = "jump";
  std::string landClip = "land";
  std::string hangClip = "hang";
  std::string glideClip = "glide";  // the hang time under a gliding helmet
  std::string dodgeLeftClip = "dodgeLeft";
  std::string dodgeRightClip = "dodgeRight";
  std::string turnLeftClip = "turnLeft";
  std::string turnRightClip = "turnRight";
  std::string slideClip = "roll";         // down the middle of a slide zone
  std::string wallRunLeftClip = "dodgeLeft";  // on the left wall of a side-run zone
  std::string wallRunRightClip = "dodgeRight";
  std::vector<std::string> rollClips{"roll"};
  std::vector<std::string> FALL{"death_fall"};
  std::vector<std::string> FALLINTOWATER{"death_water"};
  std::vector<std::string> FALLINTOMINE{"death_mine"};
  std::vector<std::string> FIRE{"death_fire"};
  std::vector<std::string> HIT_MOVING{"death_train"};
  std::vector<std::string> HIT_ONE{"death_one"};
  std::vector<std::string> HIT_TWO{"death_two"};
  std::vector<std::string> HIT_THREE{"death_three"};

  bool isRolling = false;     // the rolling mark; clearing it ends the roll early
  bool singleChain = false;   // the single-chain look of some pieces
  bool slideParticles = false;

  // By the runner, once, when it is set up.
  void Initialize();
  void Update() override;

  void StopHangtime();
  void SwitchToSingleChain() { singleChain = true; }
  engine::Animation* animation() const { return animation_; }
  // The clip the death picked last (for tests and the summary).
  const std::string& lastDeathClip() const { return lastDeathClip_; }

 private:
  engine::Routine RollRoutine(std::string clip);
  void Fade(const std::string& clip, float fade);
  void FadeThenRun(const std::string& clip, float fade);
  const std::string& Pick(const std::vector<std::string>& list);
  const std::string& RunOrSlide() const;

  Character* character_ = nullptr;
  Game* game_ = nullptr;
  engine::Animation* animation_ = nullptr;
  engine::RoutineId roll_ = 0;
  std::string lastDeathClip_;
};
