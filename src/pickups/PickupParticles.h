// The runner's feedback on collecting something: the coin blip, whose pitch
// climbs a scale along a jump arc and glides up along a fast straight trail
// (the jetpack's coins), and the power-up sound, each with its sparkle.
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

#include <array>
#include <functional>

namespace engine {
class ParticleSystem;
}

class Coin;

class PickupParticles : public engine::Component {
 public:
  PickupParticles() { SetTicks(false, false); }

  engine::ParticleSystem* CoinEFX = nullptr;     // found in the children when created
  engine::ParticleSystem* PowerUpEFX = nullptr;
  float coinVolume = 0.55f;
  float powerUpVolume = 0.8f;
  // The trail's glide: coins 0..48 of a fast trail map to 0..1 octaves up.
  std::function<float(float)> compressCurve = [](float t) { return t < 0.0f ? 0.0f : t > 1.0f ? 1.0f : t; };
  float lastY = -1e9f;
  float lastTime = -1e9f;
  int coinStairway = 0;
  int flyCount = 0;
  static constexpr std::array<int, 17> slendro{12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28};
  engine::Vec3 coinEfxOffset{0.0f, 6.0f, 0.0f};  // where the coin sparkle sits, restored at each run intro

  // What the feedback did, for the presentation and the tests.
  float lastCoinPitch = 1.0f;
  int coinsPlayed = 0;
  int powerupsPlayed = 0;
  int collected = 0;  // pickups handed over since the scene started

  void Awake() override;

  void PickedupCoin(const Coin& coin);
  // The coin feedback for a coin at height y (the coin's own call uses this).
  void PickedupCoinAt(float y);
  void PickedupPowerUp();
  void PickedupDefaultPowerUp();
  void OnFlypackStop() { flyCount = 0; }
  void ResetForRun();

 private:
  float Now() const;
};
