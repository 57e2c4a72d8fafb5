/*
 * Switches a pickup between collectable and gone by moving its collider, its renderers and
 * canPickup together. Awake ties this to the object's TrackObject events, so a piece that is used
 * again brings its pickup back, and NotifyPickup puts the pickup away until the next OnActivate or
 * Activate.
 */
#include "pickups/IPickup.h"

#include "engine/GameObject.h"
#include "engine/Renderer.h"
#include "engine/physics/Collider.h"
#include "track/TrackObject.h"

void IPickup::Awake() {
  if (!pickupCollider) pickupCollider = GetComponent<engine::Collider>();
  if (!meshRenderer) meshRenderer = GetComponent<engine::Renderer>();
  // The search through the children runs only when neither a preset renderer nor one on the object
  // itself was found.
  if (!meshRenderer) meshRenderer = gameObject()->GetComponentInChildren<engine::Renderer>(true);
  TrackObject* to = TrackObject::For(gameObject());
  listeners += to->OnActivate.Add([this] { OnActivate(); });
  listeners += to->OnDeactivate.Add([this] { OnDeactivate(); });
  Created();
}

void IPickup::EnableCollider(bool on) {
  if (pickupCollider) pickupCollider->SetEnabled(on);
}

void IPickup::SetVisible(bool visible) {
  if (meshRenderer) meshRenderer->SetEnabled(visible);
  if (glow) glow->SetEnabled(visible);
}

void IPickup::OnActivate() {
  EnableCollider(true);
  SetVisible(true);
  canPickup = true;
}

void IPickup::OnDeactivate() {
  SetVisible(false);
  EnableCollider(false);
  canPickup = false;
}

void IPickup::Activate() {
  gameObject()->SetActive(true);
  EnableCollider(true);
  SetVisible(true);
  canPickup = true;
}

// Leaves the collider's own switch alone and turns the whole object off instead; Activate sets
// both again.
void IPickup::Deactivate() {
  SetVisible(false);
  canPickup = false;
  gameObject()->SetActive(false);
}

void IPickup::NotifyPickup(PickupParticles* /*pickupParticles*/) {
  EnableCollider(false);
  SetVisible(false);
  canPickup = false;
}
