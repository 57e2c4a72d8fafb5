// daily-word-server PORT [SETTINGS] [--requests N]: answers the game's daily
// word on 127.0.0.1:PORT at the path of the settings' endpoint, with their
// secret. It ends after N requests (1000 by default) or on Ctrl-C.
#include "DailyWordServer.h"

#include <curl/curl.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

// Returns 2 for a wrong command line and 1 when the settings or the port cannot be used.
int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: daily-word-server PORT [SETTINGS.json] [--requests N]\n");
    return 2;
  }
  dailyword::DailyWordServer::Options o;
  o.port = std::atoi(argv[1]);
  std::string settingsPath = RUNNER_RESOURCE_DIR "/Settings/DailyWord.json";
  for (int i = 2; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--requests" && i + 1 < argc)
      o.maxRequests = std::max(1, std::atoi(argv[++i]));
    else
      settingsPath = a;
  }
  // atoi gives 0 for text that is no number, so that is refused here too. The server's own meaning
  // of 0, any free port, is not offered on the command line.
  if (o.port <= 0 || o.port > 65535) {
    std::fprintf(stderr, "daily-word-server: the port must be 1 to 65535\n");
    return 2;
  }
  std::ifstream in(settingsPath);
  std::stringstream text;
  text << in.rdbuf();
  // Parsing without exceptions gives a discarded value on bad input, which is not an object. A
  // file that cannot be read leaves empty text and ends in the same message.
  auto doc = nlohmann::json::parse(text.str(), nullptr, false);
  if (!doc.is_object() || !doc.contains("endpoint") || !doc.contains("secret") || !doc["secret"].is_string() ||
      !doc["endpoint"].is_string()) {
    std::fprintf(stderr, "daily-word-server: %s holds no \"endpoint\" and \"secret\"\n", settingsPath.c_str());
    return 1;
  }
  o.secret = doc["secret"].get<std::string>();
  std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> url(curl_url(), curl_url_cleanup);
  char* path = nullptr;
  // Only the path is taken from the endpoint; its host and port play no part. If it does not
  // parse, the default path stays.
  if (curl_url_set(url.get(), CURLUPART_URL, doc["endpoint"].get<std::string>().c_str(), 0) == CURLUE_OK &&
      curl_url_get(url.get(), CURLUPART_PATH, &path, 0) == CURLUE_OK) {
    o.path = path;
    curl_free(path);
  }
  dailyword::DailyWordServer server(o);
  if (!server.Start()) {
    std::fprintf(stderr, "daily-word-server: 127.0.0.1:%d cannot be had\n", o.port);
    return 1;
  }
  std::printf("Answering the daily word on http://127.0.0.1:%d%s for %d requests\n", server.port(), o.path.c_str(),
              o.maxRequests);
  // Wait blocks for a long time, and output to a pipe would sit in the buffer until the end.
  std::fflush(stdout);
  server.Wait();
  return 0;
}
