#include "pickups/Helmet.h"

#include "common/SingleInstance.h"

Helmet* Helmet::Instance() { return common::SingleInstance<Helmet>("Helmet"); }

engine::Routine Helmet::CreateRoutine() {
  isActive = true;
  isInCooldown = false;
  while (stop == StopFlag::None) co_await engine::NextFrame{};
  End();
  stop = StopFlag::None;
}

void Helmet::End() {
  isActive = false;
  isInCooldown = true;
}

void Helmet::EndForReset() {
  CharacterAttachment::EndForReset();
  isActive = false;
}
