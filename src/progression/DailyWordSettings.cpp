/*
 * Loads the daily word's address and secret, and gives neither if one of them is unfit. Load runs
 * Check over the text, and Check hands the address to EndpointProblem, which takes it apart with
 * libcurl and allows plain http only where IsLoopbackHost agrees. DailyWord calls EndpointProblem
 * again before each post, so settings that did not come through Load meet the same rule.
 */
#include "progression/DailyWordSettings.h"

#include "engine/Log.h"
#include "engine/Resources.h"
#include "progression/DailyWordAnswer.h"

#include <curl/curl.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <memory>

namespace dailyword {

bool IsLoopbackHost(const std::string& host) {
  // An IPv6 host may arrive with or without its brackets, so both spellings count.
  if (host == "localhost" || host == "::1" || host == "[::1]") return true;
  // 127.0.0.0/8, written as four decimal parts.
  int parts[4];
  char tail = 0;
  if (std::sscanf(host.c_str(), "%d.%d.%d.%d%c", &parts[0], &parts[1], &parts[2], &parts[3], &tail) != 4) return false;
  return parts[0] == 127 && std::all_of(parts + 1, parts + 4, [](int p) { return p >= 0 && p <= 255; });
}

std::string EndpointProblem(const std::string& url) {
  std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> u(curl_url(), curl_url_cleanup);
  if (!u || curl_url_set(u.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) return "is not an address";
  char* scheme = nullptr;
  char* host = nullptr;
  std::string s, h;
  if (curl_url_get(u.get(), CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK) s = scheme;
  if (curl_url_get(u.get(), CURLUPART_HOST, &host, 0) == CURLUE_OK) h = host;
  // libcurl allocates these strings and the caller frees them; they were copied above, and a
  // pointer still null after a failed get is fine for curl_free.
  curl_free(scheme);
  curl_free(host);
  if (s != "http" && s != "https") return "must be an http or https address";
  if (h.empty()) return "names no host";
  if (s == "http" && !IsLoopbackHost(h)) return "must be https (plain http only to a loopback address)";
  return "";
}

std::vector<std::string> Settings::Check(const std::string& jsonText) {
  std::vector<std::string> problems;
  auto doc = nlohmann::json::parse(jsonText, nullptr, false);
  if (!doc.is_object()) return {"is not a JSON object"};
  auto endpoint = doc.find("endpoint");
  if (endpoint == doc.end() || !endpoint->is_string()) {
    problems.push_back("needs an \"endpoint\" text");
  } else if (std::string p = EndpointProblem(endpoint->get<std::string>()); !p.empty()) {
    problems.push_back("\"endpoint\" " + p);
  }
  auto secret = doc.find("secret");
  if (secret == doc.end() || !secret->is_string()) {
    problems.push_back("needs a \"secret\" text");
  } else {
    const std::string s = secret->get<std::string>();
    // Bytes outside ASCII fail whether char is signed (negative, so below the space) or unsigned
    // (above 126).
    bool printable = std::all_of(s.begin(), s.end(), [](char c) { return c > ' ' && c < 127; });
    if (s.size() != kSecretLength || !printable)
      problems.push_back("\"secret\" must be " + std::to_string(kSecretLength) + " printable characters without spaces");
  }
  return problems;
}

std::optional<Settings> Settings::Load(const engine::Resources& resources) {
  auto text = resources.TryLoadText("Settings/DailyWord");
  if (!text) {
    engine::Log::Warning("Settings/DailyWord is missing; there is no daily word.");
    return std::nullopt;
  }
  std::vector<std::string> problems = Check(*text);
  if (!problems.empty()) {
    engine::Log::Error("Settings/DailyWord " + problems.front() + "; there is no daily word.");
    return std::nullopt;
  }
  // Check has already shown that the text parses and that both members are strings, so they are
  // read here without further tests.
  auto doc = nlohmann::json::parse(*text);
  return Settings{doc["endpoint"].get<std::string>(), doc["secret"].get<std::string>()};
}

}  // namespace dailyword
