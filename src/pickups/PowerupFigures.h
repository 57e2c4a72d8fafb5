// What the power-ups did in the current run, kind by kind: how many were
// taken and how each ended (its timer, an end request, or a reset). The
// headless summary prints it per run; it is an engine service, reset at
// every run start.
#pragma once

#include <map>
#include <string>

class PowerupFigures {
 public:
  struct Kind {
    int taken = 0;
    int byTimer = 0;    // ran until its timer said so
    int byRequest = 0;  // a hit, another car, a jetpack, death
    int byReset = 0;    // the run or the menu ended it
    int restarted = 0;  // taken again while it ran: it starts over
  };
  enum class End { Timer, Request, Reset, Restart };

  static PowerupFigures* Current();  // null without an engine
  void Taken(const std::string& kind) { ++kinds_[kind].taken; }
  void Ended(const std::string& kind, End how);
  void Clear() { kinds_.clear(); }
  const std::map<std::string, Kind>& kinds() const { return kinds_; }
  // {"shield":[taken,byTimer,byRequest,byReset,restarted],...}
  std::string ToJson() const;

 private:
  std::map<std::string, Kind> kinds_;
};
