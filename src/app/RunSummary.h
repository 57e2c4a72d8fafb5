// One JSON line per finished run (seed, run number, distance, score, coins,
// what killed the runner, game seconds of the run), for scripts that watch
// the bot play. A run is finished when the game leaves it for the menu.
#pragma once

#include "engine/Component.h"

#include <cstdint>
#include <functional>
#include <string>

class RunSummary : public engine::Component {
 public:
  RunSummary() { SetTicks(false, false); }

  uint64_t seed = 0;
  int runs = 0;  // finished so far
  // Where the lines go; stdout when unset.
  std::function<void(const std::string&)> print;

  void Start() override;

  // For a person reading the end of a headless session: the run still going,
  // or nothing. The bot often outlives a short session.
  std::string RunInProgress() const;

  // What killed the runner, as the line names it: the collider's tag, else
  // its name, else the kind of death.
  static std::string DiedOf(const std::string& tag, const std::string& colliderName, const std::string& kind);

 private:
  void Finish();

  bool inRun_ = false;
  float startedAt_ = 0.0f;
  float endedAt_ = -1.0f;
  std::string diedOf_;
};
