/*
 * Counts the game's reports against the three missions of the current set and moves to the next
 * set when all are done. The profile holds the set index and the stored progress; the run record
 * holds the counts of single-run missions between SetInRun(true) and SetInRun(false). Stored
 * progress at or above the aim is what marks a mission done, so the aim is stored before Complete
 * is called. Control runs from PlayerDidThis through Complete and FinishSet to MoveToNextSet, and
 * FinishSet calls PlayerDidThis again, so one report can change the current set in the middle of
 * the loop.
 */
#include "progression/TasksManager.h"

#include "common/EnumNames.h"
#include "common/SingleInstance.h"
#include "common/Strings.h"
#include "engine/Engine.h"
#include "engine/ui/Format.h"
#include "profile/PlayerInfo.h"
#include "progression/RewardManager.h"

TasksManager& TasksManager::Instance() { return common::Service<TasksManager>(); }

TasksManager::TasksManager() {
  if (engine::Engine* e = engine::Engine::CurrentOrNull()) LoadFiles(e->resources());
}

// Loads nothing: there are no sets until SetData or LoadFiles is called.
TasksManager::TasksManager(PlayerInfo& profile) : profile_(&profile) {}

PlayerInfo& TasksManager::profile() const { return profile_ ? *profile_ : PlayerInfo::Instance(); }

void TasksManager::LoadFiles(const engine::Resources& resources) {
  data_.LoadFiles(resources);
  RebuildSets();
  StartIfNew();
}

void TasksManager::SetData(TasksData data) {
  data_ = std::move(data);
  RebuildSets();
  StartIfNew();
}

// tasks_ is a joined copy, so this must run after each change to data_. The story-first order is
// what the index arithmetic in NextSetIndex and taskSetStoryCount relies on.
void TasksManager::RebuildSets() {
  tasks_ = data_.singleuseTasks;
  tasks_.insert(tasks_.end(), data_.repeatableTasks.begin(), data_.repeatableTasks.end());
}

void TasksManager::StartIfNew() {
  // -1 means that no set was started yet. With an empty catalogue it stays -1, so a later load can
  // still start set 0.
  if (profile().currentTaskSet() == -1 && !tasks_.empty()) profile().InitCurrentTaskSet(0, 3, true);
}

std::string TasksManager::Text(common::LanguageKey key) const {
  if (hooks.text) return hooks.text(key);
  if (engine::Engine* e = engine::Engine::CurrentOrNull()) return e->Service<common::Strings>().Get(key);
  return common::LanguageKeyName(key);
}

int TasksManager::currentTaskSet() const { return profile().currentTaskSet(); }

void TasksManager::SetCurrentTaskSet(int value) {
  // The empty test must come before the clamp: with no sets the upper bound would be -1, below the
  // lower bound, which std::clamp does not allow.
  if (value == profile().currentTaskSet() || tasks_.empty()) return;
  value = std::clamp(value, 0, taskSetCount() - 1);
  profile().InitCurrentTaskSet(value, 3, true);
}

std::array<Task, 3> TasksManager::combinedArray() const {
  int set = currentTaskSet();
  // Before the first set starts, or past the last one, this gives three default tasks of type
  // none.
  if (set < 0 || set >= taskSetCount()) return {};
  return tasks_[static_cast<size_t>(set)];
}

const TaskTemplate* TasksManager::TemplateOf(const Task& task) const {
  auto it = data_.taskTemplates.find(task.type);
  return it == data_.taskTemplates.end() ? nullptr : &it->second;
}

std::array<TaskTemplate, 3> TasksManager::templates() const {
  std::array<TaskTemplate, 3> out{};
  std::array<Task, 3> missions = combinedArray();
  for (size_t i = 0; i < 3; ++i)
    if (const TaskTemplate* t = TemplateOf(missions[i])) out[i] = *t;
  return out;
}

TaskInfo TasksManager::GetTaskInfo(int i) const {
  TaskInfo info;
  if (i < 0 || i > 2) return info;
  info.task = combinedArray()[static_cast<size_t>(i)];
  const TaskTemplate* t = TemplateOf(info.task);
  if (t) info.template_ = *t;
  info.progress = profile().GetCurrentTaskProgress(i);
  // A mission the catalogue cannot explain is never done: it must not move the set on.
  info.complete = t && info.progress >= info.task.aim;
  // Swaps in the run's count for display after `complete` was judged from the stored value. An
  // at-most mission with aim 3 and a run count of 5 thus shows 5 without reading as done.
  if (!info.complete && t && t->singleRun && currentRunProgress_)
    info.progress = (*currentRunProgress_)[static_cast<size_t>(i)];
  return info;
}

std::array<TaskInfo, 3> TasksManager::GetTaskInfo() const { return {GetTaskInfo(0), GetTaskInfo(1), GetTaskInfo(2)}; }

void TasksManager::SetInRun(bool on) {
  if (on) {
    currentRunProgress_ = std::vector<int>(3, 0);
    return;
  }
  if (!currentRunProgress_) return;
  std::string top = hooks.topScreenName ? hooks.topScreenName() : std::string();
  // Missions to stay under a limit within one run are settled when the run ends, but not when it
  // is left with PauseUI on top.
  if (top != "PauseUI") {
    // The record is tested again on each pass because Complete raises events, and a listener could
    // end the run.
    for (int i = 0; i < 3 && currentRunProgress_; ++i) {
      TaskInfo info = GetTaskInfo(i);
      const TaskTemplate& t = info.template_;
      // A mission that already completed during the run stays completed once.
      if (info.complete || !t.singleRun || !t.completeIfLess) continue;
      // With aim 3, a run that reported nothing has count 0 and is credited here; a count of 5
      // went over the limit and is not.
      if ((*currentRunProgress_)[static_cast<size_t>(i)] < info.task.aim) {
        profile().SetCurrentTaskProgress(i, info.task.aim);
        Complete(i, 1.0f);
      }
    }
  }
  // Must come before the reset below: without a run record PlayerDidThis skips single-run
  // missions. The tally and unfinished progress are then cleared, so the next run starts from 0.
  PlayerDidThis(TaskTarget::StayInOneLane, hooks.secondsInOneLane ? hooks.secondsInOneLane() : 0);
  RemoveProgressForThis(TaskTarget::StayInOneLane);
  currentRunProgress_.reset();
}

// Adds `magnitude` to the target's tally and to each matching mission of the current set.
// `taskToIgnore` is a mission index to leave out; `isWatchComplete` lets single-run missions count
// outside a run.
void TasksManager::PlayerDidThis(TaskTarget myTask, int magnitude, int taskToIgnore, bool isWatchComplete) {
  reported_[myTask] += magnitude;
  for (int i = 0; i < 3; ++i) {
    if (i == taskToIgnore) continue;
    // Looked up again for every mission: a set finished by mission 0 lets
    // the next set's missions count the same report.
    Task task = combinedArray()[static_cast<size_t>(i)];
    const TaskTemplate* tp = TemplateOf(task);
    if (!tp) continue;
    const TaskTemplate t = *tp;
    const bool running = currentRunProgress_.has_value();
    if (!isWatchComplete && t.singleRun && !running) continue;
    if (t.taskTarget != myTask) continue;
    const int aim = task.aim;
    const int stored = profile().GetCurrentTaskProgress(i);
    int progress = stored;
    // An unfinished single-run mission continues from the run's count, not the profile's: stored
    // 0, run count 7 and magnitude 2 give 9.
    if (t.singleRun && running && stored < aim) progress = (*currentRunProgress_)[static_cast<size_t>(i)];
    int value = progress + magnitude;
    // Needs its own test for the record because `isWatchComplete` lets single-run missions get
    // this far without a run; the count is then logged as an error and dropped.
    auto runEntry = [&](int v) {
      if (currentRunProgress_) {
        (*currentRunProgress_)[static_cast<size_t>(i)] = v;
      } else {
        engine::Log::Error("_currentRunProgress is null - PlayerDidThis called outside a run for a singleRun task with TaskTarget: " +
                           std::string(common::EnumName(myTask)));
      }
    };
    if (stored >= aim && (t.completeIfLess || t.completeIfEqual)) continue;  // done: nothing left to count
    // With aim 3, a report that brings the count to 2 completes the mission at once, while one
    // that brings it to 4 does not.
    if (t.completeIfLess) {
      if (value > aim) {
        // Over the limit: this attempt failed. Storing the count would read
        // as complete (stored >= aim) without the mission ever completing.
        if (t.singleRun) runEntry(value);
      } else {
        if (t.singleRun && running) runEntry(value);
        profile().SetCurrentTaskProgress(i, aim);
        Complete(i, 1.0f);
      }
    } else if (t.completeIfEqual) {
      // For this target the report is compared as a whole amount, not added up: with aim 50, a
      // report of 50 completes it and one of 30 stores nothing.
      if (myTask == TaskTarget::GetExactlyAmountOfCoins) value = magnitude;
      if (value == aim) {
        profile().SetCurrentTaskProgress(i, aim);
        Complete(i, 1.0f);
      }
    } else if (value >= aim) {
      profile().SetCurrentTaskProgress(i, aim);
      // Announces the mission only when this report crosses the aim. With aim 10 and 10 already
      // stored, a further 5 writes 10 again and ends there.
      if (progress < aim) Complete(i, 1.0f);
    } else if (t.singleRun) {
      runEntry(value);
    } else {
      profile().SetCurrentTaskProgress(i, value);
      if (currentRunProgress_) (*currentRunProgress_)[static_cast<size_t>(i)] = value;
    }
  }
}

void TasksManager::SkipTask(int i) {
  TaskInfo info = GetTaskInfo(i);
  // An index outside 0 to 2 also stops here, since GetTaskInfo then returns a default entry of
  // type none.
  if (info.complete || info.task.type == TaskType::none) return;
  profile().SetCurrentTaskProgress(i, info.task.aim);
  Complete(i, 1.0f);
}

void TasksManager::AdvanceIfSetComplete() {
  std::array<TaskInfo, 3> info = GetTaskInfo();
  if (info[0].complete && info[1].complete && info[2].complete) MoveToNextSet();
}

int TasksManager::NextSetIndex() const {
  // Story sets once, then the repeatable sets in a cycle.
  int next = currentTaskSet();
  // With 5 story and 3 repeatable sets, set 7 is the last: 7 - 3 + 1 gives 5, the first repeatable
  // set. With no repeatable sets the result is one past the end.
  if (next >= taskSetCount() - 1) next -= static_cast<int>(data_.repeatableTasks.size());
  return next + 1;
}

void TasksManager::MoveToNextSet() {
  PlayerInfo& p = profile();
  const int finished = p.currentTaskSet();
  const int next = NextSetIndex();
  if (next == finished) {
    // A single repeatable set follows itself: renew it, or the finished set
    // would stay complete for ever.
    for (int k = 0; k < 3; ++k) p.SetCurrentTaskProgress(k, 0);
  } else {
    // When `next` lies past the last set, the profile is given 0 missions instead of 3.
    p.InitCurrentTaskSet(next, next < taskSetCount() ? 3 : 0, true);
  }
}

// The caller must have stored the aim already, because the check for a finished set reads progress
// back through GetTaskInfo.
void TasksManager::Complete(int i, float completedFactor) {
  if (completedFactor != 1.0f) return;
  Task task = combinedArray()[static_cast<size_t>(i)];
  if (const TaskTemplate* t = TemplateOf(task)) {
    common::LanguageKey key = task.aim == 1 ? t->ultraShortDescriptionSingle : t->ultraShortDescription;
    onTaskComplete.Raise(engine::ui::StringFormat(Text(key), {static_cast<long long>(task.aim)}));
  }
  profile().stats().Add(Stat::TaskCompleted, 1);
  ++tasksCompleted_;
  for (const TaskInfo& info : GetTaskInfo())
    if (!info.complete) return;
  FinishSet();
}

// The order matters: TaskSet is reported while the finished set is still current, and ReachTaskSet
// only after the move, so that the new set's missions hear it.
void TasksManager::FinishSet() {
  PlayerDidThis(TaskTarget::TaskSet, 1);
  // Zeroed so that single-run missions of the next set do not inherit counts made earlier in this
  // run.
  if (currentRunProgress_) currentRunProgress_->assign(3, 0);
  PlayerInfo& p = profile();
  const int finished = p.currentTaskSet();
  // `finished` counts from 0. With 5 story sets, finishing set 4 gives 5 > 5 and no box; finishing
  // set 5, the first repeatable one, gives 6 > 5 and earns it.
  if (finished + 1 > taskSetStoryCount()) {
    RewardManager::AddRewardToUnlock(CelebrationRewardOrigin::SuperChest);
    if (!currentRunProgress_ && hooks.queueChest) hooks.queueChest();
  }
  p.SetTaskCompletedSum(p.taskCompletedSum() + 1);
  ++setsCompleted_;
  MoveToNextSet();
  onTaskSetComplete.Raise();
  PlayerDidThis(TaskTarget::ReachTaskSet, 1);
}

void TasksManager::RemoveProgressForThis(TaskTarget myTask) {
  reported_.erase(myTask);
  std::array<Task, 3> missions = combinedArray();
  for (int i = 0; i < 3; ++i) {
    const TaskTemplate* t = TemplateOf(missions[static_cast<size_t>(i)]);
    if (t && t->taskTarget == myTask) ResetProgressForTaskIndex(i);
  }
}

void TasksManager::ResetProgressForTaskIndex(int i) {
  // A completed mission keeps its progress; clearing it would reopen the mission.
  if (i < 0 || i > 2 || GetTaskInfo(i).complete) return;
  profile().SetCurrentTaskProgress(i, 0);
  if (currentRunProgress_) (*currentRunProgress_)[static_cast<size_t>(i)] = 0;
}

bool TasksManager::IsTaskTargetActive(TaskTarget target) const {
  std::array<Task, 3> missions = combinedArray();
  for (int i = 0; i < 3; ++i) {
    const TaskTemplate* t = TemplateOf(missions[static_cast<size_t>(i)]);
    // Compares the stored progress, so a single-run mission stays active through a run until its
    // aim is written to the profile.
    if (t && t->taskTarget == target) return profile().GetCurrentTaskProgress(i) < missions[static_cast<size_t>(i)].aim;
  }
  return false;
}

void TasksManager::OnChangeIsCharacterOnGround(float localHeight) {
  // A landing at height 1.0 or more keeps the coins counted so far.
  if (localHeight < 1.0f) RemoveProgressForThis(TaskTarget::EarnCoinWithoutTouchingGround);
}

int TasksManager::Progress(TaskTarget target) const {
  auto it = reported_.find(target);
  return it == reported_.end() ? 0 : it->second;
}
