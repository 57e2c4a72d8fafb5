/*
 * Sends messages to stderr and to the registered sinks, from one state shared by the whole
 * process. The print level and the printing switch affect stderr alone; sinks receive every level.
 * LogCapture is such a sink, storing messages from its construction to its destruction.
 */
#include "engine/Log.h"

#include <cstdio>
#include <mutex>
#include <utility>

namespace engine {
namespace {

struct LogState {
  std::vector<std::pair<int, Log::Sink>> sinks;
  int nextToken = 1;
  LogLevel printLevel = LogLevel::Warning;
  bool printing = true;
};

LogState& State() {
  // Built on first use, so static initialisers in other source files can log whatever order they
  // run in.
  static LogState state;
  return state;
}

}  // namespace

const char* LogLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "?";
}

void Log::Info(std::string_view message) { Write(LogLevel::Info, message); }
void Log::Warning(std::string_view message) { Write(LogLevel::Warning, message); }
void Log::Error(std::string_view message) { Write(LogLevel::Error, message); }

void Log::Write(LogLevel level, std::string_view message) {
  LogState& s = State();
  // A string_view need not end in a null character, which the %s below relies on.
  std::string text(message);
  if (s.printing && level >= s.printLevel) {
    std::fprintf(stderr, "[%s] %s\n", LogLevelName(level), text.c_str());
  }
  // Copy so a sink may remove itself while being called.
  auto sinks = s.sinks;
  // Walking the copy also means that a sink removed by an earlier one still gets this message, and
  // one added meanwhile starts with the next.
  for (auto& [token, sink] : sinks) sink(level, text);
}

void Log::SetPrintLevel(LogLevel level) { State().printLevel = level; }
void Log::SetPrinting(bool enabled) { State().printing = enabled; }

int Log::AddSink(Sink sink) {
  LogState& s = State();
  // Counts up and is not handed out again on removal, so an old token cannot remove a newer sink.
  int token = s.nextToken++;
  s.sinks.emplace_back(token, std::move(sink));
  return token;
}

void Log::RemoveSink(int token) {
  auto& sinks = State().sinks;
  std::erase_if(sinks, [token](const auto& p) { return p.first == token; });
}

LogCapture::LogCapture() {
  // The sink holds this, so the capture must stay at its address until the destructor removes the
  // sink.
  token_ = Log::AddSink([this](LogLevel level, const std::string& msg) { entries_.push_back({level, msg}); });
}

LogCapture::~LogCapture() { Log::RemoveSink(token_); }

bool LogCapture::Contains(std::string_view text) const {
  for (const Entry& e : entries_)
    if (e.message.find(text) != std::string::npos) return true;
  return false;
}

int LogCapture::Count(LogLevel level) const {
  int n = 0;
  for (const Entry& e : entries_)
    if (e.level == level) ++n;
  return n;
}

}  // namespace engine
