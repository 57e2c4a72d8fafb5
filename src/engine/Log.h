// The engine's debug log. Tests capture it with LogCapture; the front and the
// headless runner print warnings and errors to stderr.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

const char* LogLevelName(LogLevel level);

class Log {
 public:
  using Sink = std::function<void(LogLevel, const std::string&)>;

  static void Info(std::string_view message);     // progress worth a line
  static void Warning(std::string_view message);  // unexpected but handled
  static void Error(std::string_view message);    // a fault answered with a safe default
  static void Write(LogLevel level, std::string_view message);

  // Messages below this level are not printed (they still reach captures).
  static void SetPrintLevel(LogLevel level);
  static void SetPrinting(bool enabled);

  // Returns a token for RemoveSink.
  static int AddSink(Sink sink);
  static void RemoveSink(int token);
};

// Collects every message while it lives; for tests.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  struct Entry {
    LogLevel level;
    std::string message;
  };
  const std::vector<Entry>& Entries() const { return entries_; }
  bool Contains(std::string_view text) const;           // any message containing text
  int Count(LogLevel level) const;
  void Clear() { entries_.clear(); }

 private:
  std::vector<Entry> entries_;
  int token_;
};

}  // namespace engine
