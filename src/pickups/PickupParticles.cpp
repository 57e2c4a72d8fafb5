/*
 * Chooses the pitch of each coin's sound from its height and timing against the coin before, and
 * plays the sparkles. Coins at one height glide upwards while they follow quickly; coins at
 * changing heights climb the slendro steps. PickedupCoinAt carries this state from coin to coin
 * through lastY, lastTime, coinStairway and flyCount, and ResetForRun clears it for a new run.
 */
#include "pickups/PickupParticles.h"

#include "common/SoundClips.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Renderer.h"
#include "pickups/Coin.h"

#include <cmath>

namespace {
// Height steps of the track's levels (ramps, train roofs, platforms): a coin
// one of these above or below the last starts the scale again.
constexpr float kLevelSteps[] = {8.8f, 10.0f, 29.0f, 35.0f};
constexpr float kSameHeight = 0.1f;
constexpr float kLevelTolerance = 0.05f;
constexpr float kTrailGap = 0.02f;  // seconds between coins of one fast trail

// Uses the child of that name if there is one, else creates it with a short particle system.
engine::ParticleSystem* Effect(engine::GameObject* go, const char* name) {
  engine::Transform* t = go->transform()->Find(name);
  if (!t) {
    engine::GameObject* child = go->scene().CreateObject(name, go->transform());
    auto* p = child->AddComponent<engine::ParticleSystem>();
    p->duration = 0.4f;
    return p;
  }
  return t->gameObject()->GetComponent<engine::ParticleSystem>();
}
}  // namespace

void PickupParticles::Awake() {
  CoinEFX = Effect(gameObject(), "CoinEFX");
  PowerUpEFX = Effect(gameObject(), "PowerUpEFX");
  if (CoinEFX) CoinEFX->startColor = {1.0f, 0.85f, 0.25f, 1.0f};
}

float PickupParticles::Now() const { return engine().time().time(); }

void PickupParticles::ResetForRun() {
  // Values this far off make the next coin neither quick nor level with the last, so it takes step
  // 1 of the scale.
  lastY = -1e9f;
  lastTime = -1e9f;
  coinStairway = 0;
  flyCount = 0;
  if (CoinEFX) CoinEFX->transform()->SetLocalPosition(coinEfxOffset);
}

void PickupParticles::PickedupCoin(const Coin& coin) { PickedupCoinAt(coin.transform()->position().y); }

void PickupParticles::PickedupCoinAt(float y) {
  float now = Now();
  bool quick = now - lastTime <= kTrailGap;
  float rise = std::fabs(y - lastY);
  float pitch;
  if (rise < kSameHeight) {
    coinStairway = 0;
    // Uses the count before this coin is added: with the default curve, 0 gives pitch 1, 24 gives
    // about 1.41, and 48 or more gives 2.
    pitch = std::pow(2.0f, compressCurve(static_cast<float>(flyCount) / 48.0f));
    lastY = y;
    flyCount = quick ? flyCount + 1 : 0;
  } else {
    bool levelChange = false;
    for (float step : kLevelSteps) levelChange = levelChange || std::fabs(rise - step) <= kLevelTolerance;
    flyCount = 0;
    if (levelChange) {
      // The size test below holds the scale on its last note instead of running past the array.
      coinStairway = 0;
    } else if (coinStairway < static_cast<int>(slendro.size()) - 1) {
      ++coinStairway;
    }
    // Semitones, halved to bring them down an octave: entry 12 gives pitch 1, entry 24 gives 2.
    pitch = std::pow(2.0f, static_cast<float>(slendro[static_cast<size_t>(coinStairway)]) / 12.0f) * 0.5f;
    // A quick coin leaves the reference height alone, so the rest of its burst is measured from
    // the same earlier coin.
    if (!quick) lastY = y;
  }
  lastCoinPitch = pitch;
  ++coinsPlayed;
  ++collected;
  engine().audio().QueueOneShot(std::string(common::clips::coinPickup), coinVolume, pitch);
  if (CoinEFX) CoinEFX->Play();
  lastTime = now;
}

void PickupParticles::PickedupPowerUp() {
  engine().audio().QueueOneShot(std::string(common::clips::powerUp), powerUpVolume, 1.0f);
  // The counting is left to this call, so a pickup with sound is counted once.
  PickedupDefaultPowerUp();
}

void PickupParticles::PickedupDefaultPowerUp() {
  ++powerupsPlayed;
  ++collected;
  if (PowerUpEFX) PowerUpEFX->Play();
}
