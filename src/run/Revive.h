// The revive sequence: a short effect, the track ahead cleared, the runner
// back on its feet with a protective shield, and the run resumed after the
// HUD's countdown. The save-me popup asks for it; so does the back key.
#pragma once

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Routine.h"

namespace engine {
class ParticleSystem;
}

class Character;
class Game;
class Track;

class Revive : public engine::Component {
 public:
  Revive() { SetTicks(false, false); }
  // Found in the scene, or made on first use.
  static Revive* Instance();

  float WaitForParticlesDelay = 0.144f;   // seconds of the effect before the runner is restored
  float RemoveObstaclesDistance = 250.0f;  // track cleared ahead of the runner, at normal speed
  engine::ParticleSystem* reviveParticle = nullptr;
  Game* game = nullptr;
  Character* character = nullptr;
  Track* track = nullptr;

  engine::Event<> OnRevive;           // the character and its rendering
  engine::Event<> OnSwitchToRunning;  // the character's rendering

  void Awake() override;
  void OnDisable() override { reviving_ = false; }
  // Starts the revive; a second request while one runs is the same revive.
  void SendRevive();
  // The offer was declined or ran out: the run ends.
  void SendSkipRevive();
  bool isReviving() const { return reviving_; }

 private:
  engine::Routine ReviveSequence();
  void Collaborators();
  bool reviving_ = false;
};
