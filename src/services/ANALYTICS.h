// Run events for the analytics service. There is no service on this platform
// yet, so an event is only logged and kept as the last one sent.
#pragma once

#include "engine/Component.h"

#include <string>

class ANALYTICS : public engine::Component {
 public:
  ANALYTICS() { SetTicks(false, false); }
  static ANALYTICS* instance;

  void Awake() override { instance = this; }
  void OnDestroy() override {
    if (instance == this) instance = nullptr;
  }

  void levelStartAnalytics() { Send("LevelStart"); }
  void levelFailAnalytics() { Send("LevelFail"); }
  void levelCompleteAnalytics() { Send("LevelComplete"); }

  const std::string& lastEvent() const { return lastEvent_; }

 private:
  // The event is the prefix and the "levelNumber" preference, e.g. LevelStart0.
  void Send(const char* prefix);
  std::string lastEvent_;
};
