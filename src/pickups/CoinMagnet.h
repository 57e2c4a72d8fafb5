// The coin magnet: while its timer entry runs, coins in its reach fly to the
// runner and are collected through their own pickup; each one it brings in
// counts towards the run's magnet coins.
#pragma once

#include "pickups/CharacterAttachment.h"
#include "pickups/MagnetPull.h"

#include <memory>
#include <vector>

class CoinMagnet : public CharacterAttachment {
 public:
  static CoinMagnet* Instance();

  MagnetReach reach;
  MagnetPull pull;  // its pullSpeed is the magnet's
  std::shared_ptr<ActiveProp> Powerup;
  bool isActive = false;

  engine::Routine CreateRoutine() override;
  // One frame of the magnet: take the coins in reach, move the ones in flight.
  void Attract(float dt);

 protected:
  const char* FigureName() const override { return "coinmagnet"; }
  void OnEnd(EndReason reason) override;

 private:
  std::vector<engine::Collider*> inReach_;
};
