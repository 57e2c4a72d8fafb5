/*
 * Raises each event only when it has listeners, and finds or adds the component, answering null
 * for a null object.
 */
#include "track/TrackObject.h"

#include "engine/GameObject.h"

void TrackObject::Activate() {
  if (!OnActivate.Empty()) OnActivate.Raise();
}

void TrackObject::Deactivate() {
  if (!OnDeactivate.Empty()) OnDeactivate.Raise();
}

TrackObject* TrackObject::For(engine::GameObject* go) {
  if (!go) return nullptr;
  if (TrackObject* t = go->GetComponent<TrackObject>()) return t;
  return go->AddComponent<TrackObject>();
}
