// Where the daily word comes from ("Settings/DailyWord"): the server's
// address and the secret shared with it. The secret is never logged or shown;
// only what is wrong with it is.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace engine {
class Resources;
}

namespace dailyword {

struct Settings {
  std::string endpoint;
  std::string secret;

  // What is wrong with the settings' text; empty when it can be used.
  static std::vector<std::string> Check(const std::string& jsonText);
  // The settings, or nothing (after logging why) when they cannot be used.
  static std::optional<Settings> Load(const engine::Resources& resources);
};

// Why the address cannot be used, or empty: it must be http or https, and
// plain http only to this machine (a loopback address).
std::string EndpointProblem(const std::string& url);
bool IsLoopbackHost(const std::string& host);

}  // namespace dailyword
