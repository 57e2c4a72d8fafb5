/*
 * Reads the mission sets and templates from JSON text, writes them back, and checks the resources
 * against one another. The format nests JSON inside JSON strings: a set file is an array of
 * strings, each holding an array of strings, each holding one task object, and the template file
 * maps type names to strings holding template objects. Parsing is lenient inside and strict
 * outside: a bad field keeps its default, while a wrong outermost shape gives nullopt. LoadFiles
 * turns that nullopt into an empty part, whereas Check reports it.
 */
#include "progression/TasksData.h"

#include "common/EnumNames.h"
#include "engine/Log.h"
#include "engine/Resources.h"

#include <nlohmann/json.hpp>

#include <set>

namespace {

using nlohmann::json;

// Writes `out` only on success, so an absent key, a non-string value or an unknown name leaves the
// struct's default in place.
template <typename E>
void ReadEnum(const json& o, const char* key, E& out) {
  auto it = o.find(key);
  if (it == o.end() || !it->is_string()) return;
  if (auto v = common::ParseEnum<E>(it->get<std::string>())) out = *v;
}

// Reads into a temporary, so `out` keeps its default when the name is not recognised.
void ReadKey(const json& o, const char* key, common::LanguageKey& out) {
  auto it = o.find(key);
  if (it == o.end() || !it->is_string()) return;
  common::LanguageKey k;
  if (common::LanguageKeyFromName(it->get<std::string>(), k)) out = k;
}

void ReadBool(const json& o, const char* key, bool& out) {
  auto it = o.find(key);
  if (it != o.end() && it->is_boolean()) out = it->get<bool>();
}

// The third argument to parse turns exceptions off; bad text then gives a discarded value that is
// not an object. Callers get an empty object instead and can use find() without checking first.
json ParseObject(const std::string& text) {
  json doc = json::parse(text, nullptr, false);
  return doc.is_object() ? doc : json::object();
}

}  // namespace

Task Task::Parse(const std::string& text) {
  Task t;
  json o = ParseObject(text);
  ReadEnum(o, "type", t.type);
  // Only a JSON integer is accepted: a goal of 5.0 or "5" leaves aim at 0, which Check reports as
  // below 1.
  if (auto it = o.find("goal"); it != o.end() && it->is_number_integer()) t.aim = it->get<int>();
  return t;
}

std::string Task::ToJson(const Task& task) {
  json o = json::object();
  o["type"] = std::string(common::EnumName(task.type));
  o["goal"] = task.aim;
  return o.dump();
}

TaskTemplate TaskTemplate::Parse(const std::string& text) {
  TaskTemplate t;
  json o = ParseObject(text);
  ReadKey(o, "description", t.description);
  ReadKey(o, "descriptionSingle", t.descriptionSingle);
  ReadKey(o, "ultraShortDescription", t.ultraShortDescription);
  ReadKey(o, "ultraShortDescriptionSingle", t.ultraShortDescriptionSingle);
  ReadEnum(o, "taskTarget", t.taskTarget);
  ReadBool(o, "singleRun", t.singleRun);
  ReadBool(o, "completeIfLess", t.completeIfLess);
  ReadBool(o, "completeIfEqual", t.completeIfEqual);
  return t;
}

std::string TaskTemplate::ToJson(const TaskTemplate& t) {
  // nlohmann's ordered_json keeps the keys in the order the format gives.
  nlohmann::ordered_json o;
  o["description"] = common::LanguageKeyName(t.description);
  o["descriptionSingle"] = common::LanguageKeyName(t.descriptionSingle);
  o["ultraShortDescription"] = common::LanguageKeyName(t.ultraShortDescription);
  o["ultraShortDescriptionSingle"] = common::LanguageKeyName(t.ultraShortDescriptionSingle);
  o["taskTarget"] = std::string(common::EnumName(t.taskTarget));
  o["singleRun"] = t.singleRun;
  o["completeIfLess"] = t.completeIfLess;
  o["completeIfEqual"] = t.completeIfEqual;
  return o.dump();
}

// Unwraps one string level per set and another per task. Nullopt means the outermost value is not
// an array; faults further in give default tasks instead.
std::optional<std::vector<TaskSetData>> TasksData::ParseSets(const std::string& text) {
  json outer = json::parse(text, nullptr, false);
  if (!outer.is_array()) return std::nullopt;
  std::vector<TaskSetData> sets;
  for (const json& element : outer) {
    TaskSetData set{};
    // A non-string element becomes a null value and unreadable text a discarded one. Both fail the
    // array test below, so the set keeps three default tasks. Entries after the third are ignored.
    json inner = element.is_string() ? json::parse(element.get<std::string>(), nullptr, false) : json();
    if (inner.is_array())
      for (size_t k = 0; k < 3 && k < inner.size(); ++k)
        if (inner[k].is_string()) set[k] = Task::Parse(inner[k].get<std::string>());
    // Pushed even when nothing in it could be read: the profile remembers a set by its index, so
    // dropping a bad set would renumber those after it.
    sets.push_back(set);
  }
  return sets;
}

std::optional<std::map<TaskType, TaskTemplate>> TasksData::ParseTemplates(const std::string& text) {
  json doc = json::parse(text, nullptr, false);
  if (!doc.is_object()) return std::nullopt;
  std::map<TaskType, TaskTemplate> out;
  for (auto& [name, value] : doc.items()) {
    auto type = common::ParseEnum<TaskType>(name);
    // An unknown type name or a value that is not a string drops just this entry; the others still
    // load.
    if (!type || !value.is_string()) continue;
    out[*type] = TaskTemplate::Parse(value.get<std::string>());
  }
  return out;
}

std::string TasksData::SetsToJson(const std::vector<TaskSetData>& sets) {
  json outer = json::array();
  for (const TaskSetData& set : sets) {
    json inner = json::array();
    for (const Task& t : set) inner.push_back(Task::ToJson(t));
    // The inner array is stored as text, not as an array, because ParseSets expects a string here.
    // Each level of dump() escapes the quotes of the level below.
    outer.push_back(inner.dump());
  }
  return outer.dump(1);
}

std::string TasksData::TemplatesToJson(const std::map<TaskType, TaskTemplate>& templates) {
  nlohmann::ordered_json doc = nlohmann::ordered_json::object();
  for (const auto& [type, t] : templates) doc[std::string(common::EnumName(type))] = TaskTemplate::ToJson(t);
  return doc.dump(1);
}

void TasksData::LoadFiles(const engine::Resources& resources) {
  auto loadSets = [&](const char* name, std::vector<TaskSetData>& into) {
    // Cleared before the load, so a missing or malformed resource leaves no sets from an earlier
    // call.
    into.clear();
    auto text = resources.TryLoadText(std::string("Text/Task/") + name);
    if (!text) {
      engine::Log::Error("The file is not exist.");
      return;
    }
    if (auto sets = ParseSets(*text)) into = std::move(*sets);
  };
  loadSets("repeatableTasks", repeatableTasks);
  loadSets("storylineTasks", singleuseTasks);
  auto text = resources.TryLoadText("Text/Task/taskTemplates");
  if (!text) {
    engine::Log::Error("The file is not exist.");
    return;
  }
  taskTemplates = ParseTemplates(*text).value_or(std::map<TaskType, TaskTemplate>{});
}

// Collects every problem it meets instead of stopping at the first, except that without templates
// it returns early, since the later checks look types up in them.
std::vector<std::string> TasksData::Check(const engine::Resources& resources) {
  std::vector<std::string> problems;
  std::optional<std::vector<TaskSetData>> sets[2];
  // Index 0 is the story file and 1 the repeatable file; sets[] below follows the same order.
  const char* names[2] = {"storylineTasks", "repeatableTasks"};
  for (int i = 0; i < 2; ++i) {
    auto text = resources.TryLoadText(std::string("Text/Task/") + names[i]);
    if (!text) {
      problems.push_back(std::string("Text/Task/") + names[i] + " is missing");
      continue;
    }
    sets[i] = ParseSets(*text);
    if (!sets[i]) problems.push_back(std::string("Text/Task/") + names[i] + " is not an array of sets");
  }
  auto ttext = resources.TryLoadText("Text/Task/taskTemplates");
  auto templates = ttext ? ParseTemplates(*ttext) : std::nullopt;
  if (!templates) {
    problems.push_back("Text/Task/taskTemplates is missing or not an object");
    return problems;
  }
  // Judged only when both files were parsed; a file that failed already has its own message.
  if (sets[0] && sets[1] && sets[0]->size() + sets[1]->size() == 0) problems.push_back("there is no mission set");
  if (sets[1] && sets[1]->empty()) problems.push_back("there is no repeatable set: the cycle after the last set starts there");
  // Targets counted by at least one mission that has a template; the last loop looks for those
  // left out.
  std::set<TaskTarget> counted;
  for (int i = 0; i < 2; ++i) {
    if (!sets[i]) continue;
    for (size_t s = 0; s < sets[i]->size(); ++s) {
      const TaskSetData& set = (*sets[i])[s];
      for (size_t k = 0; k < 3; ++k) {
        const Task& t = set[k];
        std::string where = std::string(names[i]) + " set " + std::to_string(s) + " mission " + std::to_string(k);
        if (t.type == TaskType::none) problems.push_back(where + " has no type");
        else if (!templates->count(t.type))
          problems.push_back(where + " is a " + std::string(common::EnumName(t.type)) + ", which has no template");
        else counted.insert(templates->at(t.type).taskTarget);
        // With an aim of 0 a mission that has a template would be complete from the start, because
        // GetTaskInfo compares progress >= aim and 0 >= 0 holds.
        if (t.aim < 1) problems.push_back(where + " has no goal of 1 or more");
        // A set's ReachTaskSet hears only the advance into that set: any aim
        // above 1 could never be reached and the set would never finish.
        if (templates->count(t.type) && templates->at(t.type).taskTarget == TaskTarget::ReachTaskSet && t.aim != 1)
          problems.push_back(where + " must aim 1: it counts only the set it reaches");
      }
      // Compares the pairs 0-1, 0-2 and 1-2. Missions without a type are left out, as they were
      // reported above.
      for (size_t a = 0; a < 3; ++a)
        for (size_t b = a + 1; b < 3; ++b)
          if (set[a].type == set[b].type && set[a].type != TaskType::none)
            problems.push_back(std::string(names[i]) + " set " + std::to_string(s) + " repeats the type " +
                               std::string(common::EnumName(set[a].type)));
    }
  }
  for (const auto& [type, t] : *templates) {
    std::string where = "template " + std::string(common::EnumName(type));
    if (t.taskTarget == TaskTarget::none) problems.push_back(where + " counts no target");
    for (common::LanguageKey k : {t.description, t.descriptionSingle, t.ultraShortDescription, t.ultraShortDescriptionSingle})
      if (k == common::LanguageKey::None) problems.push_back(where + " lacks a text key");
  }
  // The index is cast to the enum, so kTaskTargetNames must list the names in the order of the
  // enum's values. Entry 0 is skipped.
  for (size_t i = 1; i < kTaskTargetNames.size(); ++i)
    // TaskSet is reported only once all three missions of the set are done,
    // so a mission counting it could never finish: no set may use it.
    if (static_cast<TaskTarget>(i) == TaskTarget::TaskSet) {
      if (counted.count(TaskTarget::TaskSet)) problems.push_back("a mission counts TaskSet, which can never finish");
    } else if (!counted.count(static_cast<TaskTarget>(i)))
      problems.push_back("no mission counts the target " + std::string(kTaskTargetNames[i]));
  return problems;
}
