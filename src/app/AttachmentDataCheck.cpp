/*
 * Checks the helmet catalogues and the double skills for mistakes and gathers each one as a line
 * of text in the caller's problem list. Registration hands two functions to the data check: one
 * gets the text of a single resource, the other gets the whole resource set, because helmets,
 * their order, themes and looks must agree with each other. Both run the game's own loaders under
 * a log capture, turn logged errors into problems, then test rules across the loaded records. A
 * failed rule doesn't stop a check, so one pass can report several problems.
 */
#include "app/AttachmentDataCheck.h"

#include "app/DataCheck.h"
#include "common/EnumNames.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "pickups/DoubleSkillData.h"
#include "character/CharacterLook.h"
#include "progression/HelmetThemes.h"
#include "progression/Helmets.h"

#include <nlohmann/json.hpp>

#include <set>

namespace app {
namespace {

void ErrorsOf(const engine::LogCapture& capture, std::vector<std::string>& problems) {
  for (const auto& entry : capture.Entries())
    if (entry.level == engine::LogLevel::Error) problems.push_back(entry.message);
}

void CheckDoubleSkills(const std::string& text, std::vector<std::string>& problems) {
  // Set up before the load, so that errors the loader logs are caught and can be copied out below.
  engine::LogCapture capture;
  std::vector<DoubleSkill> skills = DoubleSkillData::LoadFrom(text);
  ErrorsOf(capture, problems);
  // Parsed again without exceptions: broken text gives a discarded value, which is not an array,
  // so the loop is skipped.
  auto list = nlohmann::json::parse(text, nullptr, false);
  if (list.is_array())
    for (const auto& item : list)
      if (!item.is_string() || !nlohmann::json::parse(item.get<std::string>(), nullptr, false).is_object())
        problems.push_back("every element must be a text holding one skill object");
  std::set<DoubleSkillType> kinds;
  int selected = 0;
  for (const DoubleSkill& s : skills) {
    if (!kinds.insert(s.skillType).second)
      problems.push_back(std::string(common::EnumName(s.skillType)) + " is listed twice");
    selected += s.isSelect;
    for (const std::string* t : {&s.skillDescription, &s.requries})
      if (t->find_first_of(",;") != std::string::npos)
        problems.push_back(std::string(common::EnumName(s.skillType)) + ": texts hold no \",\" or \";\"");
  }
  // The set holds a repeated kind once, so a duplicate can't stand in for a missing kind. An empty
  // list skips this test and the next.
  if (!skills.empty() && kinds.size() != common::EnumCount<DoubleSkillType>())
    problems.push_back("needs every skill kind once");
  if (!skills.empty() && selected != 1) problems.push_back("exactly one skill is the chosen one");
}

void CheckHelmets(const engine::Resources& resources, std::vector<std::string>& problems, std::vector<std::string>&) {
  // A resource folder without helmets (a partial one for a tool) has nothing to check.
  if (!resources.Exists(Helmets::path)) return;
  // The catalogues are engine services: the check reads them into an engine
  // of its own, so it runs without a game and never replaces a running game's.
  engine::Engine scratch;
  // One capture spans both loads and the verification, so it is read only after all three.
  engine::LogCapture capture;
  if (!Helmets::LoadFrom(resources.TryLoadText(Helmets::path), resources.TryLoadText(std::string(Helmets::path) + "Order")))
    problems.push_back("Text/Helm and Text/HelmOrder must both read in full");
  if (!HelmetThemes::LoadFrom(resources.TryLoadText("Text/HelmetThemes")))
    problems.push_back("Text/HelmetThemes must read");
  HelmetThemes::VerifyData();
  ErrorsOf(capture, problems);
  // Starts at 1, so the enum's value 0 needs neither a record nor a place in the order.
  for (size_t i = 1; i < common::EnumCount<Helmets::HelmType>(); ++i) {
    auto type = static_cast<Helmets::HelmType>(i);
    std::string name(common::EnumName(type));
    if (!Helmets::Instance().helmData.count(type)) problems.push_back(name + " has no helmet record");
    if (std::find(Helmets::Instance().helmOrder.begin(), Helmets::Instance().helmOrder.end(), type) == Helmets::Instance().helmOrder.end())
      problems.push_back(name + " is not in the display order");
  }
  // Every helmet model and theme part is drawn on the figure from its look.
  HelmetLooks looks;
  // Kept apart from the main list so that each entry can be given the resource's name in front.
  std::vector<std::string> lookProblems;
  if (auto text = resources.TryLoadText(HelmetLooks::kResource)) {
    looks.LoadText(*text, &lookProblems);
  } else {
    lookProblems.push_back("is missing");
  }
  for (const std::string& p : lookProblems) problems.push_back(std::string(HelmetLooks::kResource) + ": " + p);
  for (const auto& [type, helm] : Helmets::Instance().helmData)
    if (!looks.HasModel(helm.helmModelName))
      problems.push_back(std::string(common::EnumName(type)) + ": its model \"" + helm.helmModelName + "\" has no look");
  std::set<HelmetThemes::ThemeIdentifier> ids;
  for (const auto& [helmet, themes] : HelmetThemes::Instance().helmetThemes) {
    std::string name(common::EnumName(helmet));
    if (!Helmets::Instance().helmData.count(helmet)) problems.push_back(name + " has themes but no helmet record");
    if (themes.size() > 2) problems.push_back(name + " has more than two themes");
    for (size_t i = 0; i < themes.size(); ++i) {
      const auto& t = themes[i];
      // The slot must equal the position: a helmet's second theme needs uiOrder 1. A negative
      // value turns into a huge size_t and fails too.
      if (static_cast<size_t>(t.uiOrder) != i) problems.push_back(name + ": themes are listed in slot order");
      // The set outlives the helmet loop, so an identifier used by two different helmets is
      // reported as well.
      if (t.identifier == HelmetThemes::ThemeIdentifier::none || !ids.insert(t.identifier).second)
        problems.push_back(name + ": every theme has its own identifier");
      if (!looks.HasTheme(t.iconName)) problems.push_back(name + ": its theme part \"" + t.iconName + "\" has no look");
    }
  }
}

}  // namespace

void RegisterAttachmentDataChecks(DataCheck& check) {
  check.Register(DoubleSkillData::kResource, CheckDoubleSkills);
  check.RegisterWhole("Helmets", CheckHelmets);
}

}  // namespace app
