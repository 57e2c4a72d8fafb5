#include "pickups/Shield.h"

#include "common/SingleInstance.h"

Shield* Shield::Instance() { return common::SingleInstance<Shield>("Shield"); }

engine::Routine Shield::CreateRoutine() {
  isActive = true;
  while (stop == StopFlag::None) co_await engine::NextFrame{};
  if (stop == StopFlag::Request1) Explored();
  isActive = false;
  Revive = false;
  stop = StopFlag::None;
}

void Shield::EndForReset() {
  CharacterAttachment::EndForReset();
  isActive = false;
  Revive = false;
}
