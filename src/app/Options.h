// The runner's command line. The flags are a stable interface: scripts and
// checks rely on them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
  bool help = false;
  bool headless = false;
  bool checkData = false;
  bool autoplay = false;
  bool summary = false;
  bool profileJson = false;
  double seconds = -1.0;  // < 0: until quit
  std::optional<uint64_t> seed;
  std::string dataDir;         // empty: the platform's preference folder
  std::string resourceDir;     // empty: found beside the executable (app/ResourceDir.h)
  std::string screenshot;      // PNG path; empty: no screenshot
  int frames = 120;
  std::string screen;          // screen or popup to stage before a screenshot
  int width = 1280;
  int height = 720;
};

// Parses argv; on an error returns nothing and fills error.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error);
const char* UsageText();

}  // namespace app
