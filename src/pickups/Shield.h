// The shield: while it runs the runner survives one solid obstacle. Given by
// its pickup, by the HUD's shield skill and by a revive (then `Revive` is set);
// every one of them is timed by its own "shield" entry, so the revive's
// shield ends on time and shows on the HUD like any other.
#pragma once

#include "pickups/CharacterAttachment.h"

#include <memory>

class Shield : public CharacterAttachment {
 public:
  static Shield* Instance();

  bool Revive = false;  // given by a revive
  bool isActive = false;
  std::shared_ptr<ActiveProp> powerup;  // its timer entry
  int explored = 0;                     // times broken by an obstacle (the crash effect reads it)

  bool IsActive() const { return isActive; }
  engine::Routine CreateRoutine() override;
  bool ShouldPauseInFlypack() const override { return true; }
  // Broken by an obstacle.
  void Explored();

 protected:
  const char* FigureName() const override { return "shield"; }
  void OnEnd(EndReason reason) override;
};
