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
  bool humanBot = false;  // "--autoplay human": the bot plays like a person
  bool summary = false;
  bool profileJson = false;
  double seconds = -1.0;  // < 0: until quit
  std::optional<uint64_t> seed;
  std::string dataDir;         // empty: the platform's preference folder
  std::string resourceDir;     // empty: found beside the executable (app/ResourceDir.h)
  std::string screenshot;      // PNG path; empty: no screenshot
  int frames = 120;
  std::string screen;          // screen or popup to stage before a screenshot
  // A phone held upright, the shape the game is made for, and small enough
  // for a laptop's screen; --size 1280x720 plays it landscape.
  int width = 540;
  int height = 960;
};

// Parses argv; on an error returns nothing and fills error.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error);
const char* UsageText();

}  // namespace app
