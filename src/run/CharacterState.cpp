/*
 * Default state behaviour: wait one frame, then finish, leaving input unanswered.
 */
#include "run/CharacterState.h"

engine::Routine CharacterState::Begin() { co_await engine::NextFrame{}; }

void CharacterState::HandleCriticalHit(DieType /*type*/) {}

void CharacterState::HandleSwipe(SwipeDir /*swipeDir*/) {}
