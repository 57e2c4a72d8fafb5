/*
 * Keeps routines and delayed calls under an owner key and advances them once per tick. Stopping or
 * cancelling only marks an entry; marked entries are erased when no step or tick is in progress,
 * so indexes held by a running loop stay valid. Per-owner counts follow the marks and let the bulk
 * operations return early for an owner with nothing pending.
 */
#include "engine/Scheduler.h"

#include "engine/Time.h"

#include <algorithm>

namespace engine {

// Runs the first step at once. Returns 0 for an empty routine or one that ends in that step, so
// there is no id to keep.
RoutineId Scheduler::Start(const void* owner, Routine routine) {
  if (!routine.Valid()) return 0;
  RoutineId id = nextId_++;
  // Registered before the first step so that StopAll from inside it applies.
  size_t slot = entries_.size();
  entries_.push_back({id, owner, routine, false});
  ++routineCount_[owner];
  ++ticking_;  // no compaction while it runs, so the slot stays put
  bool alive = routine.Step();
  --ticking_;
  // Looked up again by slot, since the step may have started other routines and moved the vector's
  // storage.
  if (!alive) MarkStopped(entries_[slot]);
  // A depth count, not a flag: a Start made inside a tick comes back to 1 here and leaves
  // compaction to the outer pass.
  if (ticking_ == 0) Compact();
  return alive ? id : 0;
}

void Scheduler::MarkStopped(Entry& e) {
  // Marking twice must not lower the owner's count twice, or the count would reach zero while
  // other routines still run and StopAll would skip them.
  if (e.stopped) return;
  e.stopped = true;
  auto it = routineCount_.find(e.owner);
  if (it != routineCount_.end() && --it->second <= 0) routineCount_.erase(it);
}

void Scheduler::MarkCancelled(Call& c) {
  if (c.cancelled) return;
  c.cancelled = true;
  auto it = callCount_.find(c.owner);
  if (it != callCount_.end() && --it->second <= 0) callCount_.erase(it);
}

void Scheduler::Stop(RoutineId id) {
  for (Entry& e : entries_)
    if (e.id == id) MarkStopped(e);
  if (ticking_ == 0) Compact();
}

void Scheduler::StopAll(const void* owner) {
  if (routineCount_.find(owner) == routineCount_.end()) return;
  for (Entry& e : entries_)
    if (e.owner == owner) MarkStopped(e);
  if (ticking_ == 0) Compact();
}

bool Scheduler::IsRunning(RoutineId id) const {
  for (const Entry& e : entries_)
    if (e.id == id) return !e.stopped;
  return false;
}

int Scheduler::CountOwnedBy(const void* owner) const {
  auto it = routineCount_.find(owner);
  return it == routineCount_.end() ? 0 : it->second;
}

int Scheduler::Count() const {
  int n = 0;
  for (const Entry& e : entries_) n += e.stopped ? 0 : 1;
  return n;
}

void Scheduler::Invoke(const void* owner, const std::string& name, float delay, std::function<void()> fn) {
  // At game time 10 a delay of 0.5 is due at 10.5 and runs in the first tick at or after that.
  calls_.push_back({owner, name, time_.timeDouble() + delay, std::move(fn), false});
  ++callCount_[owner];
}

void Scheduler::CancelInvoke(const void* owner, const std::string& name) {
  if (callCount_.find(owner) == callCount_.end()) return;
  for (Call& c : calls_)
    if (c.owner == owner && c.name == name) MarkCancelled(c);
}

void Scheduler::CancelInvokes(const void* owner) {
  if (callCount_.find(owner) == callCount_.end()) return;
  for (Call& c : calls_)
    if (c.owner == owner) MarkCancelled(c);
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
    if (!r.Step()) MarkStopped(entries_[i]);
  }
  // Counted after the routines ran, so a zero-delay call they queue can run in this tick, while
  // one queued by another call waits for the next.
  size_t callCount = calls_.size();
  double now = time_.timeDouble();
  for (size_t i = 0; i < callCount; ++i) {
    if (calls_[i].cancelled || calls_[i].dueAt > now) continue;
    auto fn = std::move(calls_[i].fn);
    // Marked before it runs, so the function can queue itself again under the same name and
    // IsInvoking then reports only the new call.
    MarkCancelled(calls_[i]);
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
