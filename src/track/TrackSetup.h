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

// Stand-in until the pickups are built: the "Coin" pool that piece
// placeholders fill, with a bare coin renderer. Does nothing when a pool of
// that name exists already, so the real one wins when it is made first.
void EnsureCoinPool(engine::Engine& engine);
