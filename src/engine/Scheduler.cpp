#include "engine/Scheduler.h"

#include "engine/Time.h"

#include <algorithm>

namespace engine {

RoutineId Scheduler::Start(const void* owner, Routine routine) {
  if (!routine.Valid()) return 0;
  RoutineId id = nextId_++;
  // Registered before the first step so that StopAll from inside it applies.
  entries_.push_back({id, owner, routine, false});
  ++ticking_;
  bool alive = routine.Step();
  --ticking_;
  for (Entry& e : entries_)
    if (e.id == id && !alive) e.stopped = true;
  if (ticking_ == 0) Compact();
  return alive ? id : 0;
}

void Scheduler::Stop(RoutineId id) {
  for (Entry& e : entries_)
    if (e.id == id) e.stopped = true;
  if (ticking_ == 0) Compact();
}

void Scheduler::StopAll(const void* owner) {
  for (Entry& e : entries_)
    if (e.owner == owner) e.stopped = true;
  if (ticking_ == 0) Compact();
}

bool Scheduler::IsRunning(RoutineId id) const {
  for (const Entry& e : entries_)
    if (e.id == id) return !e.stopped;
  return false;
}

int Scheduler::CountOwnedBy(const void* owner) const {
  int n = 0;
  for (const Entry& e : entries_) n += (e.owner == owner && !e.stopped) ? 1 : 0;
  return n;
}

int Scheduler::Count() const {
  int n = 0;
  for (const Entry& e : entries_) n += e.stopped ? 0 : 1;
  return n;
}

void Scheduler::Invoke(const void* owner, const std::string& name, float delay, std::function<void()> fn) {
  calls_.push_back({owner, name, time_.timeDouble() + delay, std::move(fn), false});
}

void Scheduler::CancelInvoke(const void* owner, const std::string& name) {
  for (Call& c : calls_)
    if (c.owner == owner && c.name == name) c.cancelled = true;
}

void Scheduler::CancelInvokes(const void* owner) {
  for (Call& c : calls_)
    if (c.owner == owner) c.cancelled = true;
}

bool Scheduler::IsInvoking(const void* owner, const std::string& name) const {
  for (const Call& c : calls_)
    if (c.owner == owner && c.name == name && !c.cancelled) return true;
  return false;
}

void Scheduler::Forget(const void* owner) {
  StopAll(owner);
  CancelInvokes(owner);
}

void Scheduler::Tick() {
  ++ticking_;
  // Routines started during this pass had their first step already.
  size_t count = entries_.size();
  for (size_t i = 0; i < count; ++i) {
    if (entries_[i].stopped) continue;
    Routine r = entries_[i].routine;  // the vector may grow while r runs
    RoutineId id = entries_[i].id;
    if (!r.Step()) {
      for (Entry& e : entries_)
        if (e.id == id) e.stopped = true;
    }
  }
  size_t callCount = calls_.size();
  double now = time_.timeDouble();
  for (size_t i = 0; i < callCount; ++i) {
    if (calls_[i].cancelled || calls_[i].dueAt > now) continue;
    calls_[i].cancelled = true;
    auto fn = std::move(calls_[i].fn);
    if (fn) fn();
  }
  --ticking_;
  if (ticking_ == 0) Compact();
}

void Scheduler::Compact() {
  std::erase_if(entries_, [](const Entry& e) { return e.stopped; });
  std::erase_if(calls_, [](const Call& c) { return c.cancelled; });
}

}  // namespace engine
