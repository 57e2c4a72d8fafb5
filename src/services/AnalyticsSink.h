// Where run events go. A sink may fail by throwing; the analytics component
// catches and logs every failure, so a broken service never reaches the run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace analytics {

struct Event {
  std::string name;  // "LevelStart0"
  std::string time;  // UTC, ISO 8601
  int runNumber = 0;
  int levelNumber = 0;
};

class AnalyticsSink {
 public:
  virtual ~AnalyticsSink() = default;
  virtual void LogEvent(const Event& event) = 0;
};

// One JSON object a line, appended to a file; when the next line would take
// the file past maxBytes, the file moves to "<path>.1" (replacing an older
// one) and a new file begins. Throws when the line cannot be written.
class JsonLinesSink : public AnalyticsSink {
 public:
  JsonLinesSink(std::string path, uintmax_t maxBytes) : path_(std::move(path)), maxBytes_(maxBytes) {}
  void LogEvent(const Event& event) override;
  static std::string Line(const Event& event);
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  uintmax_t maxBytes_;
};

// Keeps what it was given (tests); can be told to fail.
class RecordingSink : public AnalyticsSink {
 public:
  std::vector<Event> events;
  bool fail = false;
  void LogEvent(const Event& event) override;
};

}  // namespace analytics
