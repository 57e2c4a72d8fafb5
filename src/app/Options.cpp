/*
 * Turns the command line into an Options value, or into an error text and no value. ParseOptions
 * walks the arguments once from left to right and stops at the first one it cannot accept, so a
 * caller does not get half-filled options. Flags that take a value fetch it through a small helper
 * that moves the index on, and the two number parsers accept a text only when all of it is used.
 */
#include "app/Options.h"

#include <charconv>

namespace app {
namespace {

// stod stops quietly at the first character it cannot use, so the count is compared with the
// length: "1.5s" uses 3 of 4 characters and is refused. Text with no number, or one out of range,
// throws and ends in the catch. NaN fails the >= test.
bool ParseDouble(const std::string& s, double& out) {
  try {
    size_t used = 0;
    out = std::stod(s, &used);
    return used == s.size() && out >= 0.0;
  } catch (...) {
    return false;
  }
}

// from_chars does not throw and skips no spaces. Empty text and a number too big for T set an
// error code, "12x" leaves the pointer short of the end, and a minus sign is refused when T is
// unsigned, as for the seed.
template <typename T>
bool ParseInt(const std::string& s, T& out) {
  auto res = std::from_chars(s.data(), s.data() + s.size(), out);
  return res.ec == std::errc() && res.ptr == s.data() + s.size();
}

}  // namespace

const char* UsageText() {
  return "Usage: runner [options]\n"
         "  (no flag)            play in a window\n"
         "  --headless           run the frame loop without a window, at a fixed 60 Hz step\n"
         "  --seconds N          stop after N simulated seconds (exit 0)\n"
         "  --seed N             seed the random numbers for a repeatable run\n"
         "  --autoplay           let the bot play (with --headless or in the window)\n"
         "  --autoplay human     the bot plays like a person: sees what the camera shows, reacts in\n"
         "                       about 0.3 s, now and then swipes late, takes revives it can pay for\n"
         "  --summary            print one JSON line per finished run and one at exit\n"
         "  --data-dir DIR       where the profile and preferences live\n"
         "  --resources DIR      where the game data lives (default: found from the executable)\n"
         "  --check-data         validate every resource, print problems, exit non-zero on errors\n"
         "  --profile-json       print the saved profile as JSON (never writes)\n"
         "  --screenshot FILE    open the window, run --frames N frames, save the last as PNG\n"
         "  --frames N           frames before the screenshot (default 120)\n"
         "  --screen NAME        stage a screen or popup before the screenshot\n"
         "  --size WxH           window size (default 540x960, a phone held upright)\n"
         "  --help               this text\n";
}

std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error) {
  Options o;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Captures i by reference: taking the value also steps past it, so the loop does not read it
    // again as an option.
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        error = a + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--check-data") {
      o.checkData = true;
    } else if (a == "--autoplay") {
      o.autoplay = true;
      // The word is optional, so it is consumed only on an exact match; anything else stays for
      // the next round, as in "--autoplay --summary".
      if (i + 1 < args.size() && args[i + 1] == "human") {
        o.humanBot = true;
        ++i;
      }
    } else if (a == "--summary") {
      o.summary = true;
    } else if (a == "--profile-json") {
      o.profileJson = true;
    } else if (a == "--seconds") {
      if (!value(v)) return std::nullopt;
      if (!ParseDouble(v, o.seconds)) {
        error = "--seconds needs a non-negative number, not '" + v + "'";
        return std::nullopt;
      }
    } else if (a == "--seed") {
      if (!value(v)) return std::nullopt;
      // Parsed into a local first, so that o.seed stays empty unless a seed was really given.
      uint64_t s = 0;
      if (!ParseInt(v, s)) {
        error = "--seed needs a whole number, not '" + v + "'";
        return std::nullopt;
      }
      o.seed = s;
    } else if (a == "--data-dir") {
      if (!value(o.dataDir)) return std::nullopt;
    } else if (a == "--resources") {
      if (!value(o.resourceDir)) return std::nullopt;
    } else if (a == "--screenshot") {
      if (!value(o.screenshot)) return std::nullopt;
    } else if (a == "--frames") {
      if (!value(v)) return std::nullopt;
      if (!ParseInt(v, o.frames) || o.frames < 1) {
        error = "--frames needs a whole number of at least 1, not '" + v + "'";
        return std::nullopt;
      }
    } else if (a == "--screen") {
      if (!value(o.screen)) return std::nullopt;
    } else if (a == "--size") {
      if (!value(v)) return std::nullopt;
      size_t x = v.find('x');
      // The tests run left to right, so substr is reached only once an x was found. For 1280x720 x
      // is 4 and the parts are "1280" and "720"; in "1280x720x2" the second part is "720x2", which
      // ParseInt refuses.
      if (x == std::string::npos || !ParseInt(v.substr(0, x), o.width) || !ParseInt(v.substr(x + 1), o.height) ||
          o.width < 64 || o.height < 64) {
        error = "--size needs WxH, for example 1280x720, not '" + v + "'";
        return std::nullopt;
      }
    } else {
      error = "unknown option '" + a + "'";
      return std::nullopt;
    }
  }
  return o;
}

}  // namespace app
