/*
 * Draws one of the permitted lanes, moves the object's local x there and passes the lane number to
 * the checkpoints below it.
 */
#include "track/SelectorOffset.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "track/CheckPoint.h"

namespace {

// The descent stops at a checkpoint, so one nested under another is not told.
void TellCheckPoints(engine::Transform* t, int lane) {
  for (engine::Transform* k : t->children()) {
    if (CheckPoint* c = k->gameObject()->GetComponent<CheckPoint>()) {
      c->SetPointBySelectorOffset(lane);
      continue;
    }
    TellCheckPoints(k, lane);
  }
}

}  // namespace

void SelectorOffset::ChooseRandomOffset() {
  // Permitted lanes are packed to the front so each is equally likely. With mid off, the
  // candidates are -20 and 20 and the lanes 0 and 2; k = 1 gives x = 20 and lane 2.
  float candidates[3];
  int lanes[3];
  int n = 0;
  if (randomOffsets.left) {
    candidates[n] = -kLaneOffset;
    lanes[n++] = 0;
  }
  if (randomOffsets.mid) {
    candidates[n] = 0.0f;
    lanes[n++] = 1;
  }
  if (randomOffsets.right) {
    candidates[n] = kLaneOffset;
    lanes[n++] = 2;
  }
  if (n == 0) return;
  int k = engine().random().Range(0, n);
  engine::Vec3 p = transform()->localPosition();
  transform()->SetLocalPosition(engine::Vec3(candidates[k], p.y, p.z));
  TellCheckPoints(transform(), lanes[k]);
}
