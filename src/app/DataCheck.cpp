#include "app/DataCheck.h"

#include "common/Strings.h"
#include "engine/Resources.h"
#include "engine/physics/Layers.h"
#include "track/TrackDataCheck.h"

#include <nlohmann/json.hpp>

namespace app {

void DataCheck::Register(const std::string& prefix, Checker checker) {
  checkers_.emplace_back(prefix, std::move(checker));
}

void DataCheck::RegisterWhole(const std::string& title, WholeChecker checker) {
  wholes_.emplace_back(title, std::move(checker));
}

DataCheck::Result DataCheck::Run(const engine::Resources& resources) const {
  Result r;
  for (const std::string& name : resources.List()) {
    ++r.resources;
    std::string path = resources.PathFor(name);
    bool isJson = path.size() > 5 && path.compare(path.size() - 5, 5, ".json") == 0;
    if (!isJson) continue;  // fonts and other binary assets: presence is enough
    auto text = resources.TryLoadText(name);
    if (!text) {
      r.lines.push_back(name + ": cannot be read");
      ++r.errors;
      continue;
    }
    std::vector<std::string> problems;
    auto doc = nlohmann::json::parse(*text, nullptr, false);
    if (doc.is_discarded()) {
      problems.push_back("is not valid JSON");
    } else {
      for (const auto& [prefix, checker] : checkers_)
        if (name.rfind(prefix, 0) == 0) checker(*text, problems);
    }
    for (const std::string& p : problems) r.lines.push_back(name + ": " + p);
    r.errors += static_cast<int>(problems.size());
  }
  for (const auto& [title, checker] : wholes_) {
    std::vector<std::string> problems, report;
    checker(resources, problems, report);
    for (const std::string& p : problems) r.lines.push_back(title + ": " + p);
    for (const std::string& line : report) r.lines.push_back(line);
    r.errors += static_cast<int>(problems.size());
  }
  return r;
}

void RegisterAllDataChecks(DataCheck& check) {
  RegisterTrackDataChecks(check);
  check.Register("Text/Strings/", [](const std::string& text, std::vector<std::string>& problems) {
    for (const std::string& p : common::Strings::Check(text)) problems.push_back(p);
  });
  check.Register("Settings/Layers", [](const std::string& text, std::vector<std::string>& problems) {
    auto doc = nlohmann::json::parse(text, nullptr, false);
    if (!doc.is_object() || !doc.contains("layers") || !doc["layers"].is_object()) {
      problems.push_back("needs a \"layers\" object");
      return;
    }
    for (auto& [key, value] : doc["layers"].items()) {
      int idx = -1;
      try {
        idx = std::stoi(key);
      } catch (...) {
      }
      if (idx < 0 || idx >= engine::LayerMask::kCount || std::to_string(idx) != key)
        problems.push_back("layer \"" + key + "\" is not a number from 0 to 31");
      if (!value.is_string() || value.get<std::string>().empty())
        problems.push_back("layer " + key + " has no name");
    }
  });
}

}  // namespace app
