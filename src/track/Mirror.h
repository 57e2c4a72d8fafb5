// Flips its children to the other side of the track with probability one half.
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

#include <vector>

namespace engine {
class Transform;
}

class Mirror : public engine::Component {
 public:
  Mirror() { SetTicks(false, false); }

  // Caches the direct children and listens to the object's TrackObject.
  void Create();
  // Flips the cached children with a random sign (flips compose).
  void OnActivate();
  // Flips with a given sign; OnActivate draws it.
  void Flip(int sign);

  const std::vector<engine::Transform*>& cached() const { return cached_; }

 private:
  void RestoreAuthoredSides();
  std::vector<engine::Transform*> cached_;
  std::vector<float> authoredX_;
};
