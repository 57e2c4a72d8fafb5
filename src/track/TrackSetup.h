// Puts the track into a scene at start-up: the catalogue, the materials, the
// Track object with its lanes and origin, and every piece variant, parked.
#pragma once

#include <string>
#include <vector>

namespace engine {
class Engine;
}
class Track;

struct TrackSetupResult {
  Track* track = nullptr;
  int files = 0;
  int variants = 0;
  std::vector<std::string> problems;
};

// With logProblems false the data problems are only returned (the data check reports them).
TrackSetupResult BuildTrackScene(engine::Engine& engine, bool logProblems = true);

// The "Coin" pool piece placeholders fill (made with the coins).
void EnsureCoinPool(engine::Engine& engine);
