// The helmet: put on from the HUD, it takes the next critical hit (the run
// goes on and the obstacle is left behind) or wears off with its timer, then
// cools down until its timer entry is dropped. Its worn themes give powers.
//
// Which sets are in force (SetupAbilitys): set 0 is the plain helmet, sets 1
// and 2 its two themes. Set 0 holds when the kind has only one set, else
// unless a worn theme replaces it (its useDefaultmodel false); a theme's set
// holds while that theme is worn.
#pragma once

#include "common/VariableBool.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "pickups/CharacterAttachment.h"
#include "pickups/HelmAbility.h"
#include "character/CharacterLook.h"
#include "pickups/HelmMotion.h"
#include "pickups/MagnetPull.h"
#include "progression/Helmets.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class GameObject;
class ParticleSystem;
}

// The helmet's own coin pull: on for the Jumper and Glider powers and for
// the last helmet kind, whatever its theme.
class LongMagnet : public engine::Component {
 public:
  LongMagnet() { SetTicks(false, false); }
  MagnetPull pull;  // pullSpeed 200
  MagnetReach reach;
  common::VariableBool longMagnetSuction;

  bool ShouldBeActive() const;
  void Activate() { longMagnetSuction.Add(this); }
  void Deactivate() { longMagnetSuction.Remove(this); }
  // One frame of the pull while the suction holds (ignored in a jetpack ride).
  void Attract(float dt);
  // Every pull given back and the suction cleared (a new run).
  void Clear();

 private:
  std::vector<engine::Collider*> inReach_;
};

class Helmet : public CharacterAttachment {
 public:
  using HelmAbility = ::HelmAbility;

  struct HelmetSelection {
    struct CustomSet {
      HelmAbility ability = HelmAbility::None;
      std::string modelPrefab;     // a part added to the helmet model; empty for none
      std::string VanityFxPrefab;  // an effect added likewise
      bool useDefaultmodel = false;
      bool useSuperShoes = false;
    };
    Helmets::HelmType helmType = Helmets::HelmType::notset;
    std::string helmetPrefab;
    std::vector<CustomSet> customSets;
  };

  static Helmet* Instance();

  float cooldownDistance = 50.0f;
  float slowMotionDistance = 90.0f;
  float slowDownToScale = 0.3f;
  float WaitForParticlesDelay = 0.144f;  // added to the cool-down before its timer entry goes
  float RemoveObstaclesDistance = 250.0f;
  bool isAllowed = true;
  bool isActive = false;      // worn
  bool isInCooldown = false;  // ended and cooling down
  std::shared_ptr<ActiveProp> Powerup;
  std::vector<HelmetSelection> HelmetSelector;
  engine::GameObject* helm = nullptr;  // the model on the runner while worn
  LongMagnet* longMagnet = nullptr;

  engine::Event<engine::GameObject*, const std::vector<HelmAbility>&> OnSwitchToHelmet;
  engine::Event<> OnJump, OnRun, OnSpeedStart, OnSpeedEnd, OnEndHelmet;

  bool IsJumper() const { return isJumper; }
  bool IsLowrider() const { return isLowrider; }
  bool IsHighSpeedHelm() const { return isHighSpeedHelm; }
  bool IsSpeedHelm() const { return isSpeedHelm; }
  bool IsDoubleJump() const { return isDoubleJump; }
  bool IsGlider() const { return isGlider; }
  bool IsTeleporter() const { return isTeleporter; }
  bool IsVanity() const { return isVanity; }
  // The powers acting on the runner now: none unless the helmet is worn and
  // not paused in a flight.
  HelmMotion Motion() const;
  int crashes = 0;  // hits taken (the crash effect reads it)

  void Awake() override;
  engine::Routine CreateRoutine() override;
  bool ShouldPauseInFlypack() const override { return true; }
  void EndForReset() override;

  // Fills the per-kind sets and models; a kind listed twice stops with an error.
  bool BuildSelection(std::vector<HelmetSelection> selector);
  // The selector the catalogue gives: each helmet's model and plain power,
  // then one set per theme with that theme's power.
  static std::vector<HelmetSelection> SelectorFromCatalogue();

  void Prepare();
  std::vector<HelmAbility> SetupAbilitys(engine::GameObject* model);
  void ResetAbilitys();
  void End();
  void DontStopUntil();
  void IfExplose();
  // The cool-down is over (the power-up timers) or the menu is staged.
  void ResetHelmet();
  const std::vector<HelmetSelection::CustomSet>* GetCustomSets(Helmets::HelmType kind) const;
  Helmets::HelmType GetCurrentEquippedHelmet() const;
  std::string GetHelmet() const;
  std::string GetCustomModel(Helmets::HelmType kind, int set) const;
  // Whether theme slot 0 or 1 of a helmet kind is worn; the profile's
  // customisation record answers unless a test sets its own.
  std::function<bool(Helmets::HelmType, int)> isThemeWorn;
  // The model parts the worn sets added (names), emptied by ResetAbilitys.
  const std::vector<std::string>& moduleParts() const { return moduleParts_; }

 protected:
  const char* FigureName() const override { return "helmet"; }
  void OnEnd(EndReason reason) override;

 private:
  bool ThemeWorn(Helmets::HelmType kind, int slot) const;
  // Undoes SetupAbilitys and the jump effect's listener.
  void TakeOffPowers();
  // The figure wears the helmet's model in the worn themes' look.
  void ShowOnRunner(bool on);
  // A jumping power's thruster fires at the feet on every jump while worn;
  // the crash bursts at the head when the helmet takes a hit.
  engine::ParticleSystem* Effect(engine::ParticleSystem*& slot, const char* name, float up);
  engine::ParticleSystem* thruster_ = nullptr;
  engine::ParticleSystem* crash_ = nullptr;
  engine::SubscriptionSet wornListeners_;
  FigureHelmet shownLook_;
  engine::GameObject* ModelFor(Helmets::HelmType kind);

  bool isJumper = false, isLowrider = false, isHighSpeedHelm = false, isSpeedHelm = false;
  bool isDoubleJump = false, isGlider = false, isTeleporter = false, isVanity = false;
  std::map<Helmets::HelmType, std::vector<HelmetSelection::CustomSet>> HelmtypeCustomSets;
  std::map<Helmets::HelmType, std::string> helmetThatMatchHelmType;
  std::map<Helmets::HelmType, engine::GameObject*> models_;
  std::vector<std::string> moduleParts_;
  // The kind whose sets are on the runner now, and what they gave.
  std::optional<Helmets::HelmType> poweredKind_;
  std::vector<HelmAbility> poweredAbilities_;
  bool selectionValid_ = true;
};
