// Feeds arbitrary text to every loader of outside text the data check
// knows (screen templates, the string tables, the save and layer settings,
// the environment and piece type catalogues, track piece files) and to the
// preferences file's reader. The first byte picks the reader. Only crashes
// and sanitizer reports count: a reader owes broken text a problem line or
// a default, never undefined behaviour.
//
// Seeds: FUZZ_WRITE_SEEDS=<folder> resource_text_fuzz writes every shipped
// resource that one of the readers takes, with its selector byte, and exits.
#include "app/DataCheck.h"
#include "engine/Log.h"
#include "engine/Preferences.h"
#include "engine/Resources.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

app::DataCheck& Checks() {
  static app::DataCheck check = [] {
    app::DataCheck c;
    app::RegisterAllDataChecks(c);
    return c;
  }();
  return check;
}

std::string PrefsPath() {
  static std::string path = "/tmp/resource_text_fuzz-prefs-" + std::to_string(::getpid()) + ".json";
  return path;
}

void WriteSeeds(const std::string& dir) {
  engine::Resources resources;
  resources.SetRoot(RUNNER_RESOURCE_DIR);
  const auto& checkers = Checks().checkers();
  int n = 0;
  for (const std::string& name : resources.List("")) {
    for (size_t i = 0; i < checkers.size(); ++i) {
      if (name.rfind(checkers[i].first, 0) != 0) continue;
      auto text = resources.TryLoadText(name);
      if (!text) continue;
      std::ofstream(dir + "/seed" + std::to_string(n++), std::ios::binary) << static_cast<char>(i) << *text;
    }
  }
  std::ofstream(dir + "/prefs", std::ios::binary)
      << static_cast<char>(checkers.size()) << R"({"int":{"OPTION_SOUND":1},"float":{"v":0.5},"string":{"newRunTime":"1"}})";
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::SetPrinting(false);
  if (const char* seeds = std::getenv("FUZZ_WRITE_SEEDS")) {
    WriteSeeds(seeds);
    std::exit(0);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const auto& checkers = Checks().checkers();
  size_t pick = data[0] % (checkers.size() + 1);
  std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  if (pick < checkers.size()) {
    std::vector<std::string> problems;
    checkers[pick].second(text, problems);
    return 0;
  }
  {
    std::ofstream(PrefsPath(), std::ios::binary | std::ios::trunc) << text;
  }
  engine::Preferences prefs;
  prefs.Open(PrefsPath());
  (void)prefs.GetInt("OPTION_SOUND", 1);
  (void)prefs.GetString("newRunTime");
  return 0;
}
