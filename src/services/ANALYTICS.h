// Run events for the analytics service: "LevelStart", "LevelFail" and
// "LevelComplete", each followed by the level number. They go to a sink; on
// a desktop that is a JSON-lines file in the data folder ("analytics.jsonl",
// rotated at 1 MiB), without a data folder nowhere but the log.
//
// The level number is the "levelNumber" preference, 0 when absent. An
// endless run has no levels, so the game never writes it and every event
// carries the run number beside it instead.
//
// In the game (the engine writes off the frame) an event is handed to the
// engine's writer thread: the frame only posts, and a failure is logged when
// the writer answers.
#pragma once

#include "engine/BackgroundWriter.h"
#include "engine/Component.h"
#include "services/AnalyticsSink.h"

#include <memory>
#include <string>

class ANALYTICS : public engine::Component {
 public:
  ANALYTICS() { SetTicks(false, false); }
  static ANALYTICS* instance;
  static constexpr uintmax_t kMaxFileBytes = 1u << 20;

  void Awake() override;
  void OnDestroy() override {
    if (instance == this) instance = nullptr;
  }

  void levelStartAnalytics() { Send("LevelStart", 1); }
  void levelFailAnalytics() { Send("LevelFail", 0); }
  void levelCompleteAnalytics() { Send("LevelComplete", 0); }

  // Null sends to nothing but the log.
  void SetSink(std::unique_ptr<analytics::AnalyticsSink> sink) { sink_ = std::move(sink); }
  analytics::AnalyticsSink* sink() const { return sink_.get(); }
  const std::string& lastEvent() const { return lastEvent_; }

 private:
  // runAhead: the start event counts the run it starts.
  void Send(const char* prefix, int runAhead);
  // Shared with the writer's jobs, which may outlive this component.
  std::shared_ptr<analytics::AnalyticsSink> sink_;
  std::string lastEvent_;
  engine::BackgroundWriter* writer_ = nullptr;
  unsigned long posted_ = 0;
};
