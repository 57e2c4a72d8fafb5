// Small mission catalogues for tests: templates by rule, sets by hand.
#pragma once

#include "progression/TasksData.h"

#include <initializer_list>

namespace mission_test {

// Builds a small TasksData in memory, with no resource files. Rule makes a template from a target
// and three flags, using the same Jump texts whatever the target; Catalogue assigns such templates
// to task types and takes in the story and repeatable sets; Set packs three missions. A set that
// uses a type Catalogue does not list has no template, so the type must be added there first.
inline TaskTemplate Rule(TaskTarget target, bool singleRun = false, bool less = false, bool equal = false) {
  TaskTemplate t;
  t.description = common::LanguageKey::TASK_JUMP;
  t.descriptionSingle = common::LanguageKey::TASK_JUMP_SINGLE;
  t.ultraShortDescription = common::LanguageKey::TASK_JUMP_DONE;
  t.ultraShortDescriptionSingle = common::LanguageKey::TASK_JUMP_DONE_SINGLE;
  t.taskTarget = target;
  t.singleRun = singleRun;
  t.completeIfLess = less;
  t.completeIfEqual = equal;
  return t;
}

// The templates of every type used below, with the shipped rules' shapes.
inline TasksData Catalogue(std::initializer_list<TaskSetData> story, std::initializer_list<TaskSetData> repeatable) {
  TasksData d;
  d.taskTemplates[TaskType::Jump] = Rule(TaskTarget::Jump);
  d.taskTemplates[TaskType::JumpSingleRun] = Rule(TaskTarget::Jump, true);
  d.taskTemplates[TaskType::Roll] = Rule(TaskTarget::Roll);
  d.taskTemplates[TaskType::EarnCoin] = Rule(TaskTarget::EarnCoin);
  // The flags go by position: single run, at most, exactly. TimeDeath is an at-most count within
  // one run, and the coin rule below it is an exact amount with the other two off.
  d.taskTemplates[TaskType::TimeDeath] = Rule(TaskTarget::TimeDeath, true, true);
  d.taskTemplates[TaskType::GetExactlyAmountOfCoins] = Rule(TaskTarget::GetExactlyAmountOfCoins, false, false, true);
  d.taskTemplates[TaskType::StayInOneLane] = Rule(TaskTarget::StayInOneLane);
  d.taskTemplates[TaskType::OneOfEachPowerup] = Rule(TaskTarget::OneOfEachPowerup, true);
  d.taskTemplates[TaskType::ReachTaskSet] = Rule(TaskTarget::ReachTaskSet);
  d.taskTemplates[TaskType::EarnCoinWithoutTouchingGround] = Rule(TaskTarget::EarnCoinWithoutTouchingGround);
  // The sets are copied out here, since the arrays behind the two lists last only as long as the
  // caller's expression.
  d.singleuseTasks = story;
  d.repeatableTasks = repeatable;
  return d;
}

inline TaskSetData Set(Task a, Task b, Task c) { return {a, b, c}; }

}  // namespace mission_test
