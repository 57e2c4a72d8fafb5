// Passes the contacts of one of the runner's trigger colliders (the body,
// the car bone) on to the runner, which sits on another object.
#pragma once

#include "engine/Component.h"
#include "engine/Event.h"

namespace engine {
class Collider;
}

class CharacterColliderTrigger : public engine::Component {
 public:
  CharacterColliderTrigger() { SetTicks(false, false); }

  engine::Event<engine::Collider*> OnEnter;
  engine::Event<engine::Collider*> OnExit;

  void OnTriggerEnter(engine::Collider* other) override { OnEnter.Raise(other); }
  void OnTriggerExit(engine::Collider* other) override { OnExit.Raise(other); }
};
