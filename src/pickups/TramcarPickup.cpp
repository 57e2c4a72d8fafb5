/*
 * Hooks the trigger up to the activate and deactivate events of the TrackObject found for its game
 * object, so that one activation allows one take. OnActivate arms it, and NotifyTake disarms it
 * before it either asks the active car to stop or adds the car to the attachment collection.
 */
#include "pickups/TramcarPickup.h"

#include "character/Character.h"
#include "engine/GameObject.h"
#include "engine/physics/Collider.h"
#include "pickups/CharacterAttachmentCollection.h"
#include "pickups/Tramcar.h"
#include "run/Game.h"
#include "track/TrackObject.h"

void TramcarPickup::Awake() {
  trigger = GetComponent<engine::BoxCollider>();
  if (TrackObject* t = TrackObject::For(gameObject())) {
    listeners += t->OnActivate.Add([this] { OnActivate(); });
    listeners += t->OnDeactivate.Add([this] { OnDeactivate(); });
  }
}

void TramcarPickup::OnActivate() {
  Game* game = Game::Instance();
  Character* character = Character::Instance();
  if (trigger) {
    trigger->SetEnabled(true);
    engine::Vec3 c = trigger->center();
    float speed = game ? game->currentSpeed : 0.0f;
    // The box moves back along z by one jump at the current speed: a jump length of 15 puts the
    // centre at -35, and without a character it stays at -20.
    c.z = -20.0f - (character ? character->JumpLength(speed, character->jumpHeightNormal) : 0.0f);
    trigger->SetCenter(c);
  }
  canPickup = true;
  Tramcar* car = Tramcar::Instance();
  if (!car->IsActive()) car->SetTramcarActive(transform());
}

void TramcarPickup::NotifyTake() {
  if (!canPickup) return;
  canPickup = false;
  if (trigger) trigger->SetEnabled(false);
  ++taken;
  Game* game = Game::Instance();
  if (!game || !game->attachment) return;
  Tramcar* car = game->attachment->tramcar;
  if (car->IsActive())
    car->stop = CharacterAttachment::StopFlag::Request1;
  else
    game->attachment->Add(car);
}
