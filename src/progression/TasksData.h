// The mission catalogue: the rules and texts of each kind of mission, the
// story sets (played once, in order) and the repeatable sets (cycled after
// the last story set). Read once at start-up from "Text/Task/".
#pragma once

#include "common/LanguageKey.h"
#include "progression/TaskTarget.h"

#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Resources;
}

struct Task {
  TaskType type = TaskType::none;
  int aim = 0;

  static Task Parse(const std::string& json);
  static std::string ToJson(const Task& task);
  bool operator==(const Task&) const = default;
};

struct TaskTemplate {
  common::LanguageKey description = common::LanguageKey::None;  // aim {0}; the popup adds {1}
  common::LanguageKey descriptionSingle = common::LanguageKey::None;
  common::LanguageKey ultraShortDescription = common::LanguageKey::None;  // aim {0}
  common::LanguageKey ultraShortDescriptionSingle = common::LanguageKey::None;
  TaskTarget taskTarget = TaskTarget::none;
  bool singleRun = false;        // the count restarts with every run
  bool completeIfLess = false;   // complete while the count stays at or below the aim
  bool completeIfEqual = false;  // complete when the count hits the aim exactly

  static TaskTemplate Parse(const std::string& json);
  static std::string ToJson(const TaskTemplate& t);
  bool operator==(const TaskTemplate&) const = default;
};

// One mission as the screens see it.
struct TaskInfo {
  Task task;
  TaskTemplate template_;
  int progress = 0;
  bool complete = false;
  bool operator==(const TaskInfo&) const = default;
};

using TaskSetData = std::array<Task, 3>;

class TasksData {
 public:
  std::map<TaskType, TaskTemplate> taskTemplates;
  std::vector<TaskSetData> repeatableTasks;
  std::vector<TaskSetData> singleuseTasks;

  // Repeatable sets, story sets, then templates; a missing resource logs
  // "The file is not exist." and leaves that part empty.
  void LoadFiles(const engine::Resources& resources);

  // Authoring writers: the same nesting the loader reads.
  static std::string SetsToJson(const std::vector<TaskSetData>& sets);
  static std::string TemplatesToJson(const std::map<TaskType, TaskTemplate>& templates);
  static std::optional<std::vector<TaskSetData>> ParseSets(const std::string& text);
  static std::optional<std::map<TaskType, TaskTemplate>> ParseTemplates(const std::string& text);

  // What is wrong with the three resources together (--check-data): a set
  // naming a type without a template, no set or no repeatable set, a
  // template whose texts are missing, a target no mission counts.
  static std::vector<std::string> Check(const engine::Resources& resources);
};
