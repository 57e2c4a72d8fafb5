#include "track/ObjPlaceholder.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Pool.h"
#include "track/TrackObject.h"

void ObjPlaceholder::Create() {
  pool = engine().pools().GetPool(poolName);
  TrackObject* to = TrackObject::For(gameObject());
  listeners += to->OnActivate.Add([this] { HandleActivate(); });
  listeners += to->OnDeactivate.Add([this] { HandleDeactivate(); });
}

void ObjPlaceholder::HandleActivate() {
  if (!pool) return;
  // A second activation without a removal in between (a piece laid again
  // before its clean-up) would otherwise drop the held object on the floor.
  if (obj) HandleDeactivate();
  obj = pool->Spawn();
  if (!obj) return;
  obj->transform()->SetParent(transform(), false);
  obj->transform()->SetLocalPositionAndRotation(engine::kZero, engine::kIdentity);
  if (TrackObject* to = obj->GetComponent<TrackObject>()) to->Activate();
}

void ObjPlaceholder::HandleDeactivate() {
  if (!obj) return;
  if (TrackObject* to = obj->GetComponent<TrackObject>()) to->Deactivate();
  if (pool) pool->Despawn(obj);
  obj = nullptr;
}
