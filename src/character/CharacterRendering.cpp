/*
 * Turns the runner's, the game's and the revive's events into clip changes on the character's
 * model. Initialize hooks up the listeners and must run first, since the other methods do nothing
 * useful until it has set the pointers. Most handlers go through Fade, which leaves the new clip
 * playing, or FadeThenRun, which also queues the run or slide clip behind it. The isRolling mark
 * ties them together: landing, hang time, dodges and turns hold back while it is set, and
 * RollRoutine watches it to decide when to tell the character that the roll is over.
 */
#include "character/CharacterRendering.h"

#include "character/Character.h"
#include "engine/Animation.h"
#include "engine/Engine.h"
#include "engine/physics/CharacterController.h"
#include "pickups/Helmet.h"
#include "run/Game.h"
#include "run/Revive.h"

namespace {
constexpr float kQuickFade = 0.1f;
}

void CharacterRendering::Initialize() {
  character_ = GetComponent<Character>();
  game_ = Game::Instance();
  if (!character_) return;
  // Taken once, so a model assigned to the character later is not picked up here.
  animation_ = character_->characterModel;
  Character& c = *character_;

  // The roll's routine is not stopped here: it finds the mark cleared at its next check and calls
  // EndRoll itself.
  listeners += c.OnJump.Add([this] {
    // Jumping stands the runner up out of a roll.
    if (isRolling) isRolling = false;
    if (game_ && game_->isInMine && character_) character_->Slope(0.0f);
    Fade(jumpClip, kQuickFade);
  });
  listeners += c.OnLanding.Add([this](engine::Transform*) {
    if (!isRolling) FadeThenRun(landClip, kQuickFade);
  });
  // Nothing is queued behind the hang clip, because the length of the fall is not known; landing
  // or StopHangtime brings the run back.
  listeners += c.OnHangtime.Add([this] {
    if (isRolling) return;
    // The glider's spread arms show why the runner sinks so slowly.
    bool gliding = character_ && character_->helmet && character_->helmet->Motion().glideFallSpeed > 0.0f;
    Fade(gliding ? glideClip : hangClip, 0.2f);
  });
  listeners += c.OnRoll.Add([this] {
    isRolling = true;
    // A routine left over from the last roll would end this one too early. With a clip of 1 s and
    // a second roll at 0.6 s, the old routine would clear the mark at 1.0 s, only 0.4 s into the
    // new roll.
    StopCoroutine(roll_);
    roll_ = StartCoroutine(RollRoutine(Pick(rollClips)));
  });
  // A dodge or a turn does not cut a roll short: the runner stays low.
  listeners += c.OnChangeTrack.Add([this](Character::OnChangeTrackDirection d) {
    if (isRolling || (character_ && character_->isJumping)) return;
    FadeThenRun(d == Character::OnChangeTrackDirection::Left ? dodgeLeftClip : dodgeRightClip, kQuickFade);
  });
  listeners += c.OnTurn.Add([this](bool left) {
    if (!isRolling) FadeThenRun(left ? turnLeftClip : turnRightClip, kQuickFade);
  });
  listeners += c.OnLeftLean.Add([this] { character_->Slope(-1.0f); });
  listeners += c.OnRightLean.Add([this] { character_->Slope(1.0f); });
  listeners += c.OnNotLean.Add([this] { character_->Slope(0.0f); });
  listeners += c.OnDeath.Add([this](Character::DeathAnimationType type, const std::string& name) {
    if (game_) game_->isRunSide = game_->userSideAnimation = game_->isLeftSide = game_->isRightSide = false;
    if (game_ && game_->isInMine) character_->Slope(0.0f);
    const std::vector<std::string>* list = nullptr;
    // A known cause of death wins over the type, which is looked at only when the name matches
    // none of these.
    if (name == "fall") list = &FALL;
    else if (name == "fallIntoWater") list = &FALLINTOWATER;
    else if (name == "fallInMine") list = &FALLINTOMINE;
    else if (name == "fire") list = &FIRE;
    else {
      switch (type) {
        case Character::DeathAnimationType::HitMoving: list = &HIT_MOVING; break;
        case Character::DeathAnimationType::One: list = &HIT_ONE; break;
        case Character::DeathAnimationType::Two: list = &HIT_TWO; break;
        case Character::DeathAnimationType::Three: list = &HIT_THREE; break;
        case Character::DeathAnimationType::Trigger: list = &HIT_TWO; break;
      }
    }
    isRolling = false;
    // Stored even when there is no animation to play it, so lastDeathClip() still reports the
    // choice.
    lastDeathClip_ = Pick(*list);
    if (animation_ && !lastDeathClip_.empty()) animation_->CrossFade(lastDeathClip_, kQuickFade);
  });
  listeners += c.OnEnterRunSide.Add([this](bool entering, int direction) {
    if (!game_) return;
    if (entering) {
      if (direction < 0) game_->isLeftSide = true;
      if (direction > 0) game_->isRightSide = true;
      Fade(direction < 0 ? wallRunLeftClip : wallRunRightClip, 0.2f);
      // The controller stays off for the whole wall run; the leaving branch turns it back on,
      // except in sprint mode, where it is left as it is.
      character_->characterController->SetEnabled(false);
      return;
    }
    game_->isLeftSide = game_->isRightSide = game_->isRunSide = game_->userSideAnimation = false;
    Fade(runClip, 0.2f);
    if (!game_->IsInSprintMode()) character_->characterController->SetEnabled(true);
  });
  listeners += c.OnEnterRunHua.Add([this](bool entering) {
    if (entering) {
      Fade(slideClip, 0.2f);
      slideParticles = true;
      return;
    }
    Fade(runClip, 0.2f);
    // A runner who slid the chute's middle had its controller off: back under
    // gravity and collisions past the chute, as at the end of a wall run.
    if (game_) {
      // From here RunOrSlide gives the run clip again, so clips queued later no longer lead back
      // into the slide.
      game_->isRunHua = false;
      if (!game_->IsInSprintMode()) character_->characterController->SetEnabled(true);
    }
    slideParticles = false;
  });
  listeners += c.OnTutorialMoveBackToCheckPoint.Add([this](float duration) { Fade(runClip, duration); });
  listeners += c.OnTutorialStartFromCheckPoint.Add([this] { Fade(runClip, kQuickFade); });

  if (game_) {
    listeners += game_->OnIntroRun.Add([this] {
      isRolling = false;
      if (!animation_) return;
      animation_->Play(introRunClip);
      animation_->PlayQueued(runClip, 0.2f);
    });
    listeners += game_->OnStageMenuSequence.Add([this] {
      isRolling = false;
      StopCoroutine(roll_);
      singleChain = false;
      slideParticles = false;
      if (animation_) animation_->Play(idleClip);
    });
  }
  Revive* revive = Revive::Instance();
  listeners += revive->OnRevive.Add([this] {
    isRolling = false;
    Fade(runClip, kQuickFade);
  });
  listeners += revive->OnSwitchToRunning.Add([this] { Fade(runClip, kQuickFade); });
}

void CharacterRendering::Update() {
  // Outside a run the clip keeps the last speed it was given.
  if (!animation_ || !game_ || !game_->IsInGame) return;
  if (engine::AnimationState* run = animation_->State(runClip)) run->speed = game_->RunNormalizedGameSpeed();
}

void CharacterRendering::StopHangtime() {
  // Any other clip is left alone, so a call outside hang time does not cut into it.
  if (animation_ && (animation_->IsPlaying(hangClip) || animation_->IsPlaying(glideClip)))
    FadeThenRun(RunOrSlide(), kQuickFade);
}

// The roll lasts its clip: until the clip's length has passed, the clip was
// replaced, or the mark was cleared.
engine::Routine CharacterRendering::RollRoutine(std::string clip) {
  // The clip name is a by-value parameter, so it outlives the waits below. With no animation the
  // length is 0 and the roll ends on the next frame.
  float length = animation_ ? animation_->ClipLength(clip) : 0.0f;
  if (animation_ && length > 0.0f) {
    // A roll soon after the last one starts its clip over: resuming a clip
    // still fading out would end this roll early.
    if (engine::AnimationState* st = animation_->State(clip)) st->time = 0.0f;
    animation_->CrossFade(clip, kQuickFade);
    // The follow-up is chosen as the roll starts, not when it ends.
    animation_->PlayQueued(RunOrSlide(), kQuickFade);
  }
  float start = engine().time().time();
  for (;;) {
    co_await engine::NextFrame{};
    // A roll started at 10.0 s with a 0.8 s clip ends on the first frame at or after 10.8 s.
    bool elapsed = engine().time().time() - start >= length;
    bool stopped = !animation_ || !animation_->IsPlaying(clip);
    if (elapsed || stopped || !isRolling) break;
  }
  // Cleared before EndRoll, so whatever that call reaches already sees the roll as over.
  isRolling = false;
  roll_ = 0;
  if (character_) character_->EndRoll();
}

void CharacterRendering::Fade(const std::string& clip, float fade) {
  if (animation_ && animation_->HasClip(clip)) animation_->CrossFade(clip, fade);
}

void CharacterRendering::FadeThenRun(const std::string& clip, float fade) {
  // When the clip is missing the run is not queued either, and the current clip plays on.
  if (!animation_ || !animation_->HasClip(clip)) return;
  animation_->CrossFade(clip, fade);
  animation_->PlayQueued(RunOrSlide(), fade);
}

const std::string& CharacterRendering::Pick(const std::vector<std::string>& list) {
  // Static because the result is returned by reference and must outlive the call.
  static const std::string kNone;
  if (list.empty()) return kNone;
  // A single entry is returned without drawing a random number.
  if (list.size() == 1) return list.front();
  return list[static_cast<size_t>(engine().random().Range(0, static_cast<int>(list.size())))];
}

const std::string& CharacterRendering::RunOrSlide() const { return game_ && game_->isRunHua ? slideClip : runClip; }
