// One JSON line per finished run (seed, run number, distance, score, coins,
// gems, the power-ups taken by kind, what killed the runner, game seconds of
// the run), for scripts that watch the bot play. A run is finished when the
// game leaves it for the menu; the one still going at the end of a session
// gets its line too, with no cause of death.
#pragma once

#include "engine/Component.h"

#include <cstdint>
#include <functional>
#include <map>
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
  // Prints the line of the run still going ("died_of":null); nothing between runs.
  void FinishInProgress();

  // What killed the runner, as the line names it: the collider's tag, else
  // its name, else the kind of death.
  static std::string DiedOf(const std::string& tag, const std::string& colliderName, const std::string& kind);

 private:
  void Finish();
  void Print(const std::string& line) const;
  std::string RunLine(const char* diedOf, float seconds) const;

  bool inRun_ = false;
  float startedAt_ = 0.0f;
  float endedAt_ = -1.0f;
  std::string diedOf_;
  std::map<std::string, int> powerups_;  // taken this run, by kind name
};
