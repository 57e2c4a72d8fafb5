// The game's log kept in its data folder ("runner.log"): every info,
// warning and error line with its time, for a player's report of what went
// wrong. Lines are written by a thread of its own, never in a frame; the
// file is bounded: past maxBytes it becomes "runner.log.1" (replacing the
// older one) and a new one starts.
#pragma once

#include "engine/BackgroundWriter.h"
#include "engine/Log.h"

#include <cstdint>
#include <mutex>
#include <string>

namespace engine {

class LogFile {
 public:
  explicit LogFile(std::string path, uint64_t maxBytes = 1u << 20);
  ~LogFile();  // writes what is left
  LogFile(const LogFile&) = delete;
  LogFile& operator=(const LogFile&) = delete;

  const std::string& path() const { return path_; }
  // Waits until every line so far is in the file.
  void Flush() { writer_.Flush(); }

 private:
  void Add(LogLevel level, const std::string& message);
  bool Drain();

  std::string path_;
  uint64_t maxBytes_;
  int sink_ = 0;
  std::mutex mutex_;
  std::string pending_;  // under mutex_
  BackgroundWriter writer_;
};

}  // namespace engine
