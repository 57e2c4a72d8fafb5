/*
 * Counts how each kind of power-up ended and writes the counts as JSON, in name order because the
 * map is sorted.
 */
#include "pickups/PowerupFigures.h"

#include "engine/Engine.h"

PowerupFigures* PowerupFigures::Current() {
  engine::Engine* e = engine::Engine::CurrentOrNull();
  return e ? &e->Service<PowerupFigures>() : nullptr;
}

void PowerupFigures::Ended(const std::string& kind, End how) {
  // A kind not seen before gets a row of zeros here, so an end counts even without a Taken.
  Kind& k = kinds_[kind];
  switch (how) {
    case End::Timer: ++k.byTimer; break;
    case End::Request: ++k.byRequest; break;
    case End::Reset: ++k.byReset; break;
    case End::Restart: ++k.restarted; break;
  }
}

std::string PowerupFigures::ToJson() const {
  std::string out = "{";
  for (const auto& [name, k] : kinds_) {
    // Longer than the opening brace means an entry is already written, so a comma is due.
    if (out.size() > 1) out += ",";
    out += "\"" + name + "\":[" + std::to_string(k.taken) + "," + std::to_string(k.byTimer) + "," +
           std::to_string(k.byRequest) + "," + std::to_string(k.byReset) + "," + std::to_string(k.restarted) + "]";
  }
  return out + "}";
}
