#include "pickups/Coin.h"

#include "character/Character.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Renderer.h"
#include "engine/physics/Collider.h"
#include "pickups/PickupParticles.h"
#include "profile/PlayerInfo.h"
#include "progression/AchievesManager.h"
#include "run/GameStats.h"
#include "track/TrackObject.h"
#include "ui/IngameScreen.h"

void Coin::Created() {
  if (gameObject()->transform()->childCount() > 0) {
    pivot = gameObject()->transform()->GetChild(0);
    pivotLocal_ = pivot->localPosition();
  }
  if (glow) glowLocal_ = glow->transform()->localPosition();
  if (meshRenderer) normalMaterial = meshRenderer->sharedMaterial();
}

void Coin::OnActivate() {
  IPickup::OnActivate();
  pulled_ = false;
  if (pivot) pivot->SetLocalPosition(pivotLocal_);
  if (glow && glow->transform() != transform()) glow->transform()->SetLocalPosition(glowLocal_);
}

void Coin::OnDeactivate() {
  IPickup::OnDeactivate();
  if (hasChanged) SetMaterial(normalMaterial);
  hasChanged = false;
}

engine::Transform* Coin::PullPivot() { return pivot ? pivot : transform(); }

void Coin::BeginPull() {
  pulled_ = true;
  EnableCollider(false);  // on its way: a touch on the way would count it twice
}

void Coin::ReleasePull() {
  if (!pulled_) return;
  pulled_ = false;
  if (pivot) pivot->SetLocalPosition(pivotLocal_);
  if (canPickup) EnableCollider(true);
}

void Coin::CompletePull(PickupParticles* particles) {
  pulled_ = false;
  NotifyPickup(particles);
}

void Coin::ChangeMats() {
  if (hasChanged || !alternativeMaterial) return;
  SetMaterial(alternativeMaterial);
  hasChanged = true;
}

void Coin::SetMaterial(engine::Material* m) {
  if (meshRenderer && m) meshRenderer->SetSharedMaterial(m);
}

void Coin::NotifyPickup(PickupParticles* pickupParticles) {
  if (!canPickup) return;
  int value = PlayerInfo::Instance().hasDoubleCoins() ? worth * 2 : worth;
  GameStats& stats = GameStats::Instance();
  stats.SetCoins(stats.coins() + value);
  // The meter doubles a coin's worth itself under the doubler.
  if (IngameScreen::instance) IngameScreen::instance->FeedCharge(static_cast<float>(worth));
  for (AchieveType a : {AchieveType::knight, AchieveType::prince, AchieveType::king})
    AchievesManager::Instance().DidAchivements(a, value);
  if (Character* character = engine().FindCached<Character>()) {
    if (!character->IsGrounded) stats.SetCoinsInAir(stats.coinsInAir() + worth);
    switch (character->trackIndex) {
      case 0: stats.SetCoinsCollectedOnLeftTrack(stats.coinsCollectedOnLeftTrack() + worth); break;
      case 1: stats.SetCoinsCollectedOnCenterTrack(stats.coinsCollectedOnCenterTrack() + worth); break;
      case 2: stats.SetCoinsCollectedOnRightTrack(stats.coinsCollectedOnRightTrack() + worth); break;
      default: break;
    }
  }
  if (pickupParticles) pickupParticles->PickedupCoin(*this);
  SetVisible(false);
  EnableCollider(false);
  canPickup = false;
}

void EnsureCoinPool(engine::Engine& engine) {
  if (engine.pools().HasPool("Coin")) return;
  engine::Material* gold = engine.materials().Get("Coin");
  gold->color = {1.0f, 0.82f, 0.2f, 1.0f};
  // A coin reads as a coin from any side, also with the sun behind it.
  gold->floats["emission"] = 0.45f;
  engine::Material* pale = engine.materials().Get("CoinPale");
  pale->color = {1.0f, 0.95f, 0.7f, 1.0f};
  pale->floats["emission"] = 0.6f;
  engine::Pool* pool = engine.pools().CreatePool("Coin", [gold, pale](engine::Scene& scene) {
    engine::GameObject* go = scene.CreateObject("Coin");
    go->SetActive(false);
    go->SetLayer(kPickupLayer);
    auto* r = go->AddComponent<engine::MeshRenderer>();
    r->mesh = engine::MeshKind::Coin;
    r->meshSize = {4.5f, 4.5f, 0.9f};
    r->SetSharedMaterial(gold);
    r->spinSpeed = 180.0f;
    auto* trigger = go->AddComponent<engine::BoxCollider>();
    // A lane wide, so a coin is taken by running through its lane.
    trigger->SetSize({8.0f, 8.0f, 6.0f});
    trigger->SetTrigger(true);
    TrackObject::For(go);
    auto* coin = go->AddComponent<Coin>();
    coin->alternativeMaterial = pale;
    go->SetActive(true);
    go->SetActive(false);
    return go;
  });
  // Enough for the laid track (about 20 pieces of a few dozen coins), the
  // air coins of a flight and the sliding rows, without making coins during a run.
  pool->Prewarm(kCoinPoolSize);
}
