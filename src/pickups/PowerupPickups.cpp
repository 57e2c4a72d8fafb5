#include "pickups/PowerupPickups.h"

#include "common/SingleInstance.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/physics/Collider.h"
#include "pickups/CharacterAttachmentCollection.h"
#include "pickups/CoinMagnet.h"
#include "pickups/DoubleScoreMultiplier.h"
#include "pickups/PickupEvents.h"
#include "pickups/PickupParticles.h"
#include "pickups/Shield.h"
#include "pickups/Tramcar.h"
#include "profile/PlayerInfo.h"
#include "progression/DailyLetterPickupManager.h"
#include "run/Game.h"
#include "run/GameStats.h"
#include "track/TrackObject.h"

PickupEvents& PickupEvents::Instance() { return common::Service<PickupEvents>(); }

namespace {
GameStats& Stats() { return GameStats::Instance(); }
}  // namespace

void PowerupPickup::NotifyPickup(PickupParticles* pickupParticles) {
  if (!canPickup) return;
  // Hidden first: an effect that switches state (the jetpack) may lay track
  // and recycle this very piece.
  IPickup::NotifyPickup(pickupParticles);
  Collect();
  if (pickupParticles) {
    if (PlaysSound())
      pickupParticles->PickedupPowerUp();
    else
      pickupParticles->PickedupDefaultPowerUp();
  }
  PickupEvents::Instance().OnPickedUp.Raise(kind());
}

// The magnet and double score work beside the run as attachments; a second
// pickup while one runs restarts it (the collection keeps one instance).
void CoinMagnetPickup::Collect() {
  if (Game* game = Game::Instance(); game && game->attachment && game->attachment->coinMagnet)
    game->attachment->Add(game->attachment->coinMagnet);
  Stats().SetCoinMagnetsPickups(Stats().coinMagnetsPickups() + 1);
  Stats().AddScoreForPickup(PropType::coinmagnet);
}

void DoubleScoreMultiplierPickup::Collect() {
  if (Game* game = Game::Instance(); game && game->attachment && game->attachment->doubleScoreMultiplier)
    game->attachment->Add(game->attachment->doubleScoreMultiplier);
  Stats().SetDoubleMultiplierPickups(Stats().doubleMultiplierPickups() + 1);
  Stats().AddScoreForPickup(PropType::doubleMultiplier);
}

void ShieldPickup::Collect() {
  if (Game* game = Game::Instance(); game && game->attachment)
    game->attachment->Add(game->attachment->shield ? game->attachment->shield : Shield::Instance());
  Stats().SetShieldPickups(Stats().shieldPickups() + 1);
  Stats().AddScoreForPickup(PropType::shield);
}

void SprintPickup::Collect() {
  Stats().SetPickedUpPowerups(Stats().pickedUpPowerups() + 1);
  Stats().SetSprintPickups(Stats().sprintPickups() + 1);
  if (Game* game = Game::Instance()) game->PickupSprint();
}

void FlypackPickup::Collect() {
  Game* game = Game::Instance();
  if (!game) return;
  game->StartFlypack();
  if (game->attachment && game->attachment->tramcar && game->attachment->tramcar->isActive)
    game->attachment->tramcar->stop = CharacterAttachment::StopFlag::Request2;
}

// One credit path: the run counts the gem and the game-over screen banks it
// with the coins. The profile is not credited here as well.
void GemPickup::Collect() {
  Stats().SetSaveMeSymbolPickup(Stats().saveMeSymbolPickup() + 1);
  Stats().SetGems(Stats().gems() + 1);
  PlayerInfo::Instance().stats().Add(Stat::KeysCollected, 1);
}

void ChestPickup::Collect() {
  if (auto& add = PlayerInfo::Instance().links.hooks.addBoxToUnlock) add(CelebrationRewardOrigin::Chest);
  Stats().SetChestPickups(Stats().chestPickups() + 1);
  Stats().AddScoreForPickup(PropType::chest);
}

void PickupSuperChest::Collect() {
  if (auto& add = PlayerInfo::Instance().links.hooks.addBoxToUnlock) add(CelebrationRewardOrigin::SuperChest);
}

void SpringJumpPickup::NotifyPickup(PickupParticles* pickupParticles) {
  Game* game = Game::Instance();
  if (game && game->IsInFlypackMode()) return;
  PowerupPickup::NotifyPickup(pickupParticles);
}

void DailyLetterPickup::OnActivate() {
  DailyLetterPickupManager& offer = DailyLetterPickupManager::Instance();
  letter = offer.letter;
  // A new word (or the next letter) arriving while this one waits on the track is the one it shows.
  letterChanged_ = offer.OnLetterChanged.Add([this](char next) {
    letter = next;
    SetVisible(canPickup && letter != '\0');
  });
  IPickup::OnActivate();
  if (letter == '\0') SetVisible(false);
}

void DailyLetterPickup::OnDeactivate() {
  letterChanged_.Reset();
  IPickup::OnDeactivate();
}

void DailyLetterPickup::NotifyPickup(PickupParticles* pickupParticles) {
  if (!canPickup || letter == '\0') return;
  PowerupPickup::NotifyPickup(pickupParticles);
}

void DailyLetterPickup::Collect() {
  // One credit path for a letter, whoever offered it.
  DailyLetterPickupManager::Instance().CollectLetter(letter);
  letter = '\0';
  // The next letter is handed out a moment later, by whoever keeps the word.
  if (Game* game = Game::Instance())
    game->Invoke("NextDailyLetter", 2.0f, [] {
      if (auto& next = PlayerInfo::Instance().links.hooks.updateDailyLetter) next();
    });
}

IPickup* AddPickup(engine::GameObject* go, PropType kind) {
  if (!go) return nullptr;
  IPickup* p = nullptr;
  switch (kind) {
    case PropType::coinmagnet: p = go->AddComponent<CoinMagnetPickup>(); break;
    case PropType::doubleMultiplier: p = go->AddComponent<DoubleScoreMultiplierPickup>(); break;
    case PropType::shield: p = go->AddComponent<ShieldPickup>(); break;
    case PropType::sprint: p = go->AddComponent<SprintPickup>(); break;
    case PropType::flypack: p = go->AddComponent<FlypackPickup>(); break;
    case PropType::gem: p = go->AddComponent<GemPickup>(); break;
    case PropType::chest: p = go->AddComponent<ChestPickup>(); break;
    case PropType::letters: p = go->AddComponent<DailyLetterPickup>(); break;
    case PropType::springJump: p = go->AddComponent<SpringJumpPickup>(); break;
    case PropType::supershoes: p = go->AddComponent<SuperShoesPickup>(); break;
    case PropType::_notset:
    case PropType::headstart2000:
    case PropType::helmet:
    case PropType::sprintStart:
    case PropType::scorebooster:
    case PropType::ChargeEnergy: return nullptr;
  }
  go->SetLayer(kPickupLayer);
  if (!go->GetComponent<engine::Collider>()) {
    auto* trigger = go->AddComponent<engine::BoxCollider>();
    trigger->SetSize({10.0f, 12.0f, 8.0f});
    trigger->SetTrigger(true);
  }
  TrackObject::For(go);
  return p;
}
