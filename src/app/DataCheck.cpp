/*
 * Runs the registered checkers over the resource folder and gathers their findings into one
 * Result. Registration comes first and only stores functions; Run then makes two passes, one
 * resource at a time by name prefix, then the whole-tree checkers that compare resources with each
 * other. Checkers return nothing and throw no verdict: they append lines to a problem list, and
 * Run adds the resource name or title and counts the errors. Most checkers registered here just
 * pass the text to the subsystem that owns the format, while the small settings formats are
 * checked in place.
 */
#include "app/DataCheck.h"

#include "app/AttachmentDataCheck.h"

#include "engine/ui/Template.h"

#include "common/Strings.h"
#include "engine/Resources.h"
#include "engine/physics/Layers.h"
#include "pickups/Upgrades.h"
#include "progression/AchieveCipher.h"
#include "progression/AchievementStore.h"
#include "progression/Chest.h"
#include "progression/TasksData.h"
#include "app/CharacterDataCheck.h"
#include "progression/DailyWordRewards.h"
#include "progression/DailyWordSettings.h"
#include "services/AdSettings.h"
#include "track/TrackDataCheck.h"
#include "ui/UiComponents.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <functional>

namespace app {

// Entries run in the order they were registered. The list is not keyed, so a second checker with
// the same prefix is added beside the first and both run.
void DataCheck::Register(const std::string& prefix, Checker checker) {
  checkers_.emplace_back(prefix, std::move(checker));
}

// Unlike a prefix, the title selects nothing; it only labels the problem lines.
void DataCheck::RegisterWhole(const std::string& title, WholeChecker checker) {
  wholes_.emplace_back(title, std::move(checker));
}

DataCheck::Result DataCheck::Run(const engine::Resources& resources) const {
  Result r;
  for (const std::string& name : resources.List()) {
    // Counted before the JSON filter, so the total includes binary assets and resources that
    // cannot be read.
    ++r.resources;
    std::string path = resources.PathFor(name);
    // The size test keeps the subtraction from wrapping on short paths. It also asks for at least
    // one character before the extension: "a.json" passes, ".json" alone does not.
    bool isJson = path.size() > 5 && path.compare(path.size() - 5, 5, ".json") == 0;
    if (!isJson) continue;  // fonts and other binary assets: presence is enough
    auto text = resources.TryLoadText(name);
    if (!text) {
      r.lines.push_back(name + ": cannot be read");
      ++r.errors;
      continue;
    }
    std::vector<std::string> problems;
    // With the last argument false a syntax error gives a discarded value instead of an exception,
    // so one broken file becomes a problem line and the run goes on.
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
    // Report lines carry no title and leave the error count alone, so a checker can print totals
    // on a run without errors.
    for (const std::string& line : report) r.lines.push_back(line);
    r.errors += static_cast<int>(problems.size());
  }
  return r;
}

void RegisterAllDataChecks(DataCheck& check) {
  RegisterTrackDataChecks(check);
  RegisterAttachmentDataChecks(check);
  RegisterCharacterDataChecks(check);
  // Screen and popup templates: every node's type and settings.
  check.Register("Prefabs/", [](const std::string& text, std::vector<std::string>& problems) {
    for (const std::string& p : engine::ui::Templates::Check(text)) problems.push_back(p);
  });
  // A template may build another in place; the one it names must exist, as
  // must the game components it names.
  check.RegisterWhole("Prefabs", [](const engine::Resources& resources, std::vector<std::string>& problems,
                                    std::vector<std::string>&) {
    // A std::function, because the lambda has to call itself by name. The top resource's name is
    // passed down unchanged as from, so a fault in a deeply nested child is still reported against
    // the file that holds it. Only children are followed; a named template is looked up but not
    // opened, so two templates that name each other cannot make this loop.
    std::function<void(const std::string&, const nlohmann::json&)> walk = [&](const std::string& from,
                                                                             const nlohmann::json& node) {
      if (!node.is_object()) return;
      if (node.contains("components") && node["components"].is_array())
        for (const auto& c : node["components"]) {
          if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) continue;
          const auto& known = ui::UiComponentNames();
          if (std::find(known.begin(), known.end(), c["type"].get<std::string>()) == known.end())
            problems.push_back(from + " names the unknown component " + c["type"].get<std::string>());
        }
      if (node.contains("template") && node["template"].is_string()) {
        std::string name = node["template"];
        // The order matters: a name that IsSafeName refuses is reported as missing without being
        // looked up.
        if (!engine::Resources::IsSafeName(name) || !resources.Exists(name))
          problems.push_back(from + " builds the missing template " + name);
      }
      if (node.contains("children") && node["children"].is_array())
        for (const auto& child : node["children"]) walk(from, child);
    };
    for (const std::string& name : resources.List("Prefabs")) {
      auto text = resources.TryLoadText(name);
      if (!text) continue;
      // Text that does not parse arrives as a discarded value, which is not an object, so walk
      // returns at once. The syntax error itself is reported by the per-resource pass.
      walk(name, nlohmann::json::parse(*text, nullptr, false));
    }
  });
  check.Register("Text/Strings/", [](const std::string& text, std::vector<std::string>& problems) {
    for (const std::string& p : common::Strings::Check(text)) problems.push_back(p);
  });
  check.Register("Settings/SaveFormat", [](const std::string& text, std::vector<std::string>& problems) {
    // The salt's value is never printed, only what is wrong with it.
    auto doc = nlohmann::json::parse(text, nullptr, false);
    // For anything but an object the iterator is simply the end, and the next test returns before
    // it is dereferenced.
    auto it = doc.is_object() ? doc.find("saveSalt") : doc.end();
    if (!doc.is_object() || it == doc.end() || !it->is_string()) {
      problems.push_back("needs a \"saveSalt\" text");
      return;
    }
    const std::string salt = it->get<std::string>();
    // Plain ranges keep the result independent of the locale. An empty salt passes this test,
    // since all_of holds for no characters, and is caught by the length instead.
    bool alnum = std::all_of(salt.begin(), salt.end(), [](char c) {
      return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    });
    if (salt.size() != 51 || !alnum) problems.push_back("\"saveSalt\" must be 51 letters and digits");
  });
  check.Register("Settings/Ads", [](const std::string& text, std::vector<std::string>& problems) {
    for (const std::string& p : ads::AdSettings::Check(text)) problems.push_back(p);
  });
  check.Register("Settings/DailyWord", [](const std::string& text, std::vector<std::string>& problems) {
    for (const std::string& p : dailyword::Settings::Check(text)) problems.push_back(p);
  });
  check.Register("Text/dailyword", [](const std::string& text, std::vector<std::string>& problems) {
    for (const std::string& p : DailyWordRewards::Check(text)) problems.push_back(p);
  });
  check.Register("Settings/Layers", [](const std::string& text, std::vector<std::string>& problems) {
    auto doc = nlohmann::json::parse(text, nullptr, false);
    if (!doc.is_object() || !doc.contains("layers") || !doc["layers"].is_object()) {
      problems.push_back("needs a \"layers\" object");
      return;
    }
    for (auto& [key, value] : doc["layers"].items()) {
      // Stays -1 when stoi throws, for a key without a number or one too large for an int, so the
      // range test below reports those as well.
      int idx = -1;
      try {
        idx = std::stoi(key);
      } catch (...) {
      }
      // Turning the number back into text catches what stoi lets through: "07" reads as 7 and "3x"
      // as 3, and neither matches its key again.
      if (idx < 0 || idx >= engine::LayerMask::kCount || std::to_string(idx) != key)
        problems.push_back("layer \"" + key + "\" is not a number from 0 to 31");
      if (!value.is_string() || value.get<std::string>().empty())
        problems.push_back("layer " + key + " has no name");
    }
  });
  // The power-up catalogue: every kind the game asks for, a duration and a
  // price for each level.
  check.Register("Text/Upgrades", [](const std::string& text, std::vector<std::string>& problems) {
    for (const std::string& p : Upgrades::Check(text)) problems.push_back(p);
  });
  // Missions: the sets, their templates and texts together (a folder of
  // resources without missions at all is a partial tree, not a fault).
  check.RegisterWhole("Text/Task", [](const engine::Resources& resources, std::vector<std::string>& problems,
                                      std::vector<std::string>&) {
    if (resources.List("Text/Task").empty()) return;
    for (const std::string& p : TasksData::Check(resources)) problems.push_back(p);
  });
  check.Register("Text/Chest", [](const std::string& text, std::vector<std::string>& problems) {
    for (const std::string& p : Chest::Check(text)) problems.push_back(p);
  });
  check.Register("Text/Task/Achievements", [](const std::string& text, std::vector<std::string>& problems) {
    // Achievements and weekly tasks share one checker; the flag tells them apart, false here and
    // true for the weekly file.
    for (const std::string& p : AchievementStore::Check(text, false)) problems.push_back(p);
  });
  check.Register("Text/Task/weeklyTasks", [](const std::string& text, std::vector<std::string>& problems) {
    for (const std::string& p : AchievementStore::Check(text, true)) problems.push_back(p);
  });
  check.Register("Settings/AchievementFormat", [](const std::string& text, std::vector<std::string>& problems) {
    // The key's value is never printed, only what is wrong with it.
    if (auto problem = achieve_cipher::CheckKey(text)) problems.push_back(*problem);
  });
}

}  // namespace app
