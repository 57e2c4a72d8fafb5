#include "pickups/Tramcar.h"

#include "common/SingleInstance.h"

Tramcar* Tramcar::Instance() { return common::SingleInstance<Tramcar>("Tramcar"); }

engine::Routine Tramcar::CreateRoutine() {
  isActive = true;
  while (stop == StopFlag::None) co_await engine::NextFrame{};
  isActive = false;
  stop = StopFlag::None;
}
