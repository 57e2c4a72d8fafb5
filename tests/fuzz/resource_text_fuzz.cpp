// Feeds arbitrary text to every loader of outside text the data check
// knows (screen templates, the string tables, the save and layer settings,
// the environment and piece type catalogues, track piece files), to the
// preferences file's reader, and to the catalogue loaders the data check
// only reaches through a whole folder (characters, their looks and outfits,
// helmets, their order and themes, the mission sets and templates). The
// first byte picks the reader. Only crashes and sanitizer reports count: a
// reader owes broken text a problem line or a default, never undefined
// behaviour.
//
// Seeds: FUZZ_WRITE_SEEDS=<folder> resource_text_fuzz writes every shipped
// resource that one of the readers takes, with its selector byte, and exits.
#include "app/DataCheck.h"
#include "character/CharacterLook.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Preferences.h"
#include "engine/Resources.h"
#include "progression/CharacterThemes.h"
#include "progression/Characters.h"
#include "progression/HelmetThemes.h"
#include "progression/Helmets.h"
#include "progression/TasksData.h"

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

// Readers of one resource each, by its exact name. The helmet catalogues
// are engine services, read into the one engine this process keeps.
using Reader = void (*)(const std::string& text);
const std::vector<std::pair<std::string, Reader>>& WholeFolderReaders() {
  static const std::vector<std::pair<std::string, Reader>> readers = {
      {Characters::kResource, [](const std::string& t) { Characters().LoadText(t); }},
      {CharacterThemes::kResource, [](const std::string& t) { CharacterThemes().LoadText(t); }},
      {CharacterLooks::kResource,
       [](const std::string& t) {
         std::vector<std::string> problems;
         CharacterLooks().LoadText(t, &problems);
       }},
      {Helmets::path, [](const std::string& t) { Helmets::LoadFrom(t, std::nullopt); }},
      {std::string(Helmets::path) + "Order", [](const std::string& t) { Helmets::LoadFrom(std::nullopt, t); }},
      {"Text/HelmetThemes", [](const std::string& t) { HelmetThemes::LoadFrom(t); }},
      {"Text/Task/repeatableTasks", [](const std::string& t) { (void)TasksData::ParseSets(t); }},
      {"Text/Task/storylineTasks", [](const std::string& t) { (void)TasksData::ParseSets(t); }},
      {"Text/Task/taskTemplates", [](const std::string& t) { (void)TasksData::ParseTemplates(t); }},
  };
  return readers;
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
  const auto& readers = WholeFolderReaders();
  for (size_t i = 0; i < readers.size(); ++i)
    if (auto text = resources.TryLoadText(readers[i].first))
      std::ofstream(dir + "/whole" + std::to_string(i), std::ios::binary)
          << static_cast<char>(checkers.size() + 1 + i) << *text;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::SetPrinting(false);
  static engine::Engine scratch;
  if (const char* seeds = std::getenv("FUZZ_WRITE_SEEDS")) {
    WriteSeeds(seeds);
    std::exit(0);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const auto& checkers = Checks().checkers();
  const auto& readers = WholeFolderReaders();
  size_t pick = data[0] % (checkers.size() + 1 + readers.size());
  std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  if (pick < checkers.size()) {
    std::vector<std::string> problems;
    checkers[pick].second(text, problems);
    return 0;
  }
  if (pick > checkers.size()) {
    readers[pick - checkers.size() - 1].second(text);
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
