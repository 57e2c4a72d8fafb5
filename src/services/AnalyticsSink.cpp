/*
 * Writes run events as JSON text lines to a file that is rotated by size, or keeps them in memory.
 * Both sinks report failure by throwing, so the caller must catch.
 */
#include "services/AnalyticsSink.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace analytics {

std::string JsonLinesSink::Line(const Event& e) {
  nlohmann::json j = {{"event", e.name}, {"time", e.time}, {"run", e.runNumber}, {"level", e.levelNumber}};
  // Bytes that are not valid UTF-8 are replaced, since the default handler would throw.
  return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

void JsonLinesSink::LogEvent(const Event& event) {
  namespace fs = std::filesystem;
  const std::string line = Line(event);
  std::error_code ec;
  uintmax_t size = fs::file_size(path_, ec);
  // An empty or missing file never rotates, whatever the line's length.
  if (!ec && size > 0 && size + line.size() > maxBytes_) {
    fs::rename(path_, path_ + ".1", ec);
    if (ec) throw std::runtime_error("the event file could not be rotated: " + ec.message());
  }
  std::ofstream out(path_, std::ios::app | std::ios::binary);
  out << line;
  out.flush();
  if (!out) throw std::runtime_error("the event file could not be written");
}

void RecordingSink::LogEvent(const Event& event) {
  if (fail) throw std::runtime_error("the recording sink was told to fail");
  events.push_back(event);
}

}  // namespace analytics
