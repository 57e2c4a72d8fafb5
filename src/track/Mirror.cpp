#include "track/Mirror.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "track/CheckPoint.h"
#include "track/TrackObject.h"

void Mirror::Create() {
  cached_ = transform()->children();
  authoredX_.clear();
  for (engine::Transform* t : cached_) authoredX_.push_back(t->localPosition().x);
  TrackObject* to = TrackObject::For(gameObject());
  listeners += to->OnActivate.Add([this] { OnActivate(); });
  listeners += to->OnDeactivate.Add([this] { RestoreAuthoredSides(); });
}

void Mirror::OnActivate() { Flip(engine().random().Range(0, 2) == 0 ? -1 : 1); }

void Mirror::Flip(int sign) {
  for (engine::Transform* t : cached_) {
    engine::Vec3 p = t->localPosition();
    t->SetLocalPosition(engine::Vec3(p.x * static_cast<float>(sign), p.y, p.z));
  }
  // Checkpoints inside follow the flip, so a revive lands in the lane the
  // flipped content left open.
  for (CheckPoint* c : gameObject()->GetComponentsInChildren<CheckPoint>(true)) c->SetPointByMirror(sign);
}

void Mirror::RestoreAuthoredSides() {
  // The piece's checkpoints go back to their authored lanes when it is
  // removed; the children go back to their authored sides with them, so the
  // next laying starts with lanes and positions in agreement.
  for (size_t i = 0; i < cached_.size() && i < authoredX_.size(); ++i) {
    engine::Vec3 p = cached_[i]->localPosition();
    cached_[i]->SetLocalPosition(engine::Vec3(authoredX_[i], p.y, p.z));
  }
}
