// Owns the routines and delayed calls that run beside the frame loop. Each
// frame, after the components' Update, it steps every routine once (those
// whose wait is over resume) and fires the delayed calls that are due.
#pragma once

#include "engine/Routine.h"

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class Time;

using RoutineId = uint64_t;

class Scheduler {
 public:
  explicit Scheduler(const Time& time) : time_(time) {}

  // Steps the routine once at once; keeps it if it has not finished.
  // Returns an id for Stop (0 when it finished in its first step).
  RoutineId Start(const void* owner, Routine routine);
  void Stop(RoutineId id);
  void StopAll(const void* owner);
  bool IsRunning(RoutineId id) const;
  int CountOwnedBy(const void* owner) const;
  int Count() const;

  // A call by name after delay game seconds; a later call of the same name
  // and owner is kept beside the first (both fire) unless cancelled.
  void Invoke(const void* owner, const std::string& name, float delay, std::function<void()> fn);
  void CancelInvoke(const void* owner, const std::string& name);
  void CancelInvokes(const void* owner);
  bool IsInvoking(const void* owner, const std::string& name) const;

  // Forgets everything an owner holds (the owner is being destroyed).
  void Forget(const void* owner);

  void Tick();

 private:
  struct Entry {
    RoutineId id;
    const void* owner;
    Routine routine;
    bool stopped;
  };
  struct Call {
    const void* owner;
    std::string name;
    double dueAt;
    std::function<void()> fn;
    bool cancelled;
  };
  void Compact();
  void MarkStopped(Entry& e);
  void MarkCancelled(Call& c);

  const Time& time_;
  std::vector<Entry> entries_;
  std::vector<Call> calls_;
  RoutineId nextId_ = 1;
  int ticking_ = 0;
  // Live routines and pending calls per owner: deactivating a big subtree
  // asks every component, and most own nothing.
  std::unordered_map<const void*, int> routineCount_;
  std::unordered_map<const void*, int> callCount_;
};

}  // namespace engine
