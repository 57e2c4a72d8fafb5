// Anything inside a piece that must react when the piece is laid or removed
// (pooled coins, mirrors, later moving trains) listens to this object's two
// callbacks. The laying routine raises OnActivate one object per frame.
#pragma once

#include "engine/Component.h"
#include "engine/Event.h"

namespace engine {
class GameObject;
}

class TrackObject : public engine::Component {
 public:
  TrackObject() { SetTicks(false, false); }

  engine::Event<> OnActivate;    // the piece was laid and this object is switched on
  engine::Event<> OnDeactivate;  // the piece is being removed

  void Activate();
  void Deactivate();

  // The object's TrackObject, added when it has none.
  static TrackObject* For(engine::GameObject* go);
};
