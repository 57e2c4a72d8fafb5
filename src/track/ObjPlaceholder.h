// A spot inside a piece where a pooled object (a coin, by default) is put
// while the piece is laid, and taken back when it is removed.
#pragma once

#include "engine/Component.h"

#include <string>

namespace engine {
class GameObject;
class Pool;
}  // namespace engine

class ObjPlaceholder : public engine::Component {
 public:
  ObjPlaceholder() { SetTicks(false, false); }

  std::string poolName = "Coin";     // the named pool
  engine::Pool* pool = nullptr;      // looked up when created
  engine::GameObject* obj = nullptr;  // the object held now

  // Looks the pool up and listens to the object's TrackObject.
  void Create();
  void HandleActivate();
  void HandleDeactivate();
};
