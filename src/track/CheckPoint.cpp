#include "track/CheckPoint.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"

std::optional<TrackCheckPoint> CheckPoint::GetRandomCheckPoint() const {
  if (points.empty()) {
    engine::Log::Warning("CheckPoint '" + (gameObject() ? gameObject()->name() : std::string("?")) +
                         "' has no points.");
    return std::nullopt;
  }
  int k = engine::Engine::Current().random().Range(0, static_cast<int>(points.size()));
  return points[static_cast<size_t>(k)];
}

void CheckPoint::RememberAuthoredLanes() {
  if (parameter != kUnset) return;  // already changed since the last reset: the record holds
  authoredLanes_.clear();
  for (const TrackCheckPoint& p : points) authoredLanes_.push_back(p.TrackNumber);
}

void CheckPoint::SetPointBySelectorOffset(int lane) {
  RememberAuthoredLanes();
  parameter = lane;
  for (TrackCheckPoint& p : points) p.TrackNumber = lane;
}

void CheckPoint::SetPointByMirror(int sign) {
  RememberAuthoredLanes();
  parameter = sign;
  for (TrackCheckPoint& p : points) p.TrackNumber = (p.TrackNumber - 1) * sign + 1;
}

void CheckPoint::Reset() {
  if (parameter == kUnset) return;
  // Undoing the last transformation from its parameter cannot tell a lane
  // selection from a mirror (a selected lane 2 would turn lane 2 into 3), so
  // the lanes go back to what was authored instead.
  if (authoredLanes_.size() == points.size()) {
    for (size_t i = 0; i < points.size(); ++i) points[i].TrackNumber = authoredLanes_[i];
  }
  parameter = kUnset;
}
