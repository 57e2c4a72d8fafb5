// STAND-IN until the HUD lands: the in-run screen as the run sees it. It
// recomputes the score every frame while "IngameUI" is on top, keeps the
// skill and click flags, and runs the revive countdown that unpauses the
// game. Labels, the skill meter and the pause countdown come with the real one.
#pragma once

#include "engine/Component.h"
#include "engine/Routine.h"

class IngameScreen : public engine::Component {
 public:
  static IngameScreen* instance;

  float SkillTime = 3.0f;         // length of the active skill
  float collectionCoins = 0.0f;   // charge collected toward the next skill
  bool inSkillTime = false;       // a skill is running
  bool isClick = true;            // the last touch was a tap, so a double tap may count
  bool isRevive = false;          // the revive countdown runs
  float reviveCountdown = 3.0f;   // real seconds

  void Awake() override { instance = this; }
  void OnDestroy() override {
    if (instance == this) instance = nullptr;
  }
  void Update() override;

  void Show();
  // The game paused for a revive: count down, then run on.
  void ReviveInit();

 private:
  engine::Routine ReviveCountdown();
};
