// The special pickups: power-ups, gems, boxes, letters. Each acts only while
// it can be collected, credits the run, plays the feedback, tells
// PickupEvents and hides itself.
#pragma once

#include "engine/Event.h"
#include "pickups/IPickup.h"
#include "pickups/PropType.h"

#include <optional>

namespace engine {
class GameObject;
}

// The kinds a piece can author; `kind` names what OnPickedUp reports.
class PowerupPickup : public IPickup {
 public:
  virtual PropType kind() const = 0;
  void NotifyPickup(PickupParticles* pickupParticles) override;

 protected:
  // The kind's own effect, before the feedback and the base hiding.
  virtual void Collect() = 0;
  // The power-up sound with the sparkle, or the sparkle alone.
  virtual bool PlaysSound() const { return true; }
};

class CoinMagnetPickup : public PowerupPickup {
 public:
  PropType kind() const override { return PropType::coinmagnet; }
 protected:
  void Collect() override;
};

class DoubleScoreMultiplierPickup : public PowerupPickup {
 public:
  PropType kind() const override { return PropType::doubleMultiplier; }
 protected:
  void Collect() override;
};

class ShieldPickup : public PowerupPickup {
 public:
  PropType kind() const override { return PropType::shield; }
 protected:
  void Collect() override;
};

class SprintPickup : public PowerupPickup {
 public:
  PropType kind() const override { return PropType::sprint; }
 protected:
  void Collect() override;
};

class FlypackPickup : public PowerupPickup {
 public:
  PropType kind() const override { return PropType::flypack; }
 protected:
  void Collect() override;
};

class GemPickup : public PowerupPickup {
 public:
  PropType kind() const override { return PropType::gem; }
 protected:
  void Collect() override;
};

class ChestPickup : public PowerupPickup {
 public:
  PropType kind() const override { return PropType::chest; }
 protected:
  void Collect() override;
};

class PickupSuperChest : public PowerupPickup {
 public:
  PropType kind() const override { return PropType::chest; }
 protected:
  void Collect() override;
};

class SpringJumpPickup : public PowerupPickup {
 public:
  PropType kind() const override { return PropType::springJump; }
  void NotifyPickup(PickupParticles* pickupParticles) override;
 protected:
  void Collect() override {}
};

class SuperShoesPickup : public PowerupPickup {
 public:
  PropType kind() const override { return PropType::supershoes; }
 protected:
  void Collect() override {}
};

// A letter of the daily word; shown only while it has a letter to give.
class DailyLetterPickup : public PowerupPickup {
 public:
  char letter = '\0';
  PropType kind() const override { return PropType::letters; }
  void OnActivate() override;
  void OnDeactivate() override;
  void NotifyPickup(PickupParticles* pickupParticles) override;
 protected:
  void Collect() override;

 private:
  engine::Subscription letterChanged_;
};

// Adds the pickup of a kind to an object (a power-up slot's child, an
// authored pickup), with its trigger on the pickup layer; nothing for a
// kind that has no pickup.
IPickup* AddPickup(engine::GameObject* go, PropType kind);
