/*
 * Turns log messages into UTC-stamped lines and appends them to a file that is moved aside once
 * full. The logging thread only adds its line to a shared buffer under the mutex and posts a job.
 * That job swaps the buffer out and does the slow file work without holding the lock.
 */
#include "engine/LogFile.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>

namespace engine {

LogFile::LogFile(std::string path, uint64_t maxBytes) : path_(std::move(path)), maxBytes_(maxBytes) {
  sink_ = Log::AddSink([this](LogLevel level, const std::string& message) { Add(level, message); });
}

LogFile::~LogFile() {
  // Unhook first: the sink holds this object, and the flush must come after the last line it adds.
  Log::RemoveSink(sink_);
  writer_.Flush();
}

void LogFile::Add(LogLevel level, const std::string& message) {
  std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm utc{};
  gmtime_r(&now, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &utc);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    pending_ += std::string(stamp) + " [" + LogLevelName(level) + "] " + message + "\n";
  }
  // Every waiting job drains all lines so far, so one more replaces none.
  writer_.Post("log", [this] { return Drain(); });
}

bool LogFile::Drain() {
  std::string lines;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    lines.swap(pending_);
  }
  if (lines.empty()) return true;
  std::error_code ec;
  uint64_t size = std::filesystem::exists(path_, ec) ? std::filesystem::file_size(path_, ec) : 0;
  if (ec) size = 0;
  bool ok = true;
  size_t at = 0;
  while (at < lines.size()) {
    // As many whole lines as still fit; a full file moves aside first.
    size_t end = at;
    while (end < lines.size()) {
      size_t next = lines.find('\n', end);
      next = next == std::string::npos ? lines.size() : next + 1;
      // With a limit of 100, a 90-byte file and 20-byte lines, nothing fits, so end stays at at
      // and the file moves aside; the new one takes five lines. The size > 0 test lets an overlong
      // line go whole into an empty file, or the loop would never advance.
      if (size + (next - at) > maxBytes_ && end > at) break;
      if (size + (next - at) > maxBytes_ && size > 0) break;
      end = next;
    }
    if (end == at) {
      std::filesystem::rename(path_, path_ + ".1", ec);
      size = 0;
      continue;
    }
    std::FILE* f = std::fopen(path_.c_str(), "ab");
    if (!f) return false;
    ok = std::fwrite(lines.data() + at, 1, end - at, f) == end - at && ok;
    ok = std::fclose(f) == 0 && ok;
    size += end - at;
    at = end;
  }
  return ok;
}

}  // namespace engine
