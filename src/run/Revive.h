// STAND-IN until the revive flow lands: the revive's events as the runner
// and its presentation listen to them. The real component replaces this
// file and keeps these names.
#pragma once

#include "engine/Component.h"
#include "engine/Event.h"

class Revive : public engine::Component {
 public:
  Revive() { SetTicks(false, false); }
  // Found in the scene, or made on first use.
  static Revive* Instance();

  engine::Event<> OnRevive;           // the character and its rendering
  engine::Event<> OnSwitchToRunning;  // the character's rendering
};
