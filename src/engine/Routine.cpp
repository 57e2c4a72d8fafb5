/*
 * Steps coroutines and decides when a waiting one may go on. Awaitables write the kind of wait and
 * its end into the promise, and the next step reads them back before it resumes the coroutine. A
 * nested routine hangs off its parent's promise, so stepping the outermost one reaches the
 * innermost.
 */
#include "engine/Routine.h"

#include "engine/Log.h"
#include "engine/Time.h"

namespace engine {
namespace {
const Time* g_clock = nullptr;

// While no clock is set both times read 0, so a wait of more than zero seconds stays pending.
double GameNow() { return g_clock ? g_clock->timeDouble() : 0.0; }
double RealNow() { return g_clock ? g_clock->realtimeDouble() : 0.0; }
}  // namespace

void SetRoutineClock(const Time* time) { g_clock = time; }
const Time* RoutineClock() { return g_clock; }

Routine Routine::promise_type::get_return_object() {
  return Routine(std::make_shared<RoutineState>(Handle::from_promise(*this)));
}

bool Routine::promise_type::Ready() const {
  switch (wait) {
    case Wait::None:
    case Wait::Frame: return true;
    case Wait::GameTime: return GameNow() >= resumeAt;
    case Wait::RealTime: return RealNow() >= resumeAt;
    case Wait::Until: return !until || until();
  }
  return true;
}

bool RoutineState::Step() {
  if (finished) return false;
  auto& p = handle.promise();
  if (p.child) {
    std::shared_ptr<RoutineState> child = p.child;
    if (child->Step()) return true;
    p.child.reset();  // the child ended in this step: the parent goes on at once
  } else if (!p.Ready()) {
    return true;
  }
  // Cleared before the resume, because the next awaitable writes its own wait during it; clearing
  // afterwards would wipe that out.
  p.wait = Routine::Wait::None;
  p.until = nullptr;
  handle.resume();
  // An exception ends only the routine that threw it: it is logged here, and a parent sees false
  // and carries on as after a normal end.
  if (p.error) {
    try {
      std::rethrow_exception(p.error);
    } catch (const std::exception& e) {
      Log::Error(std::string("Routine failed: ") + e.what());
    } catch (...) {
      Log::Error("Routine failed: unknown error");
    }
    p.error = nullptr;
    finished = true;
    return false;
  }
  if (handle.done()) finished = true;
  return !finished;
}

bool Routine::Step() {
  if (!state_) return false;
  std::shared_ptr<RoutineState> keep = state_;  // survives `*this = other` inside the step
  return keep->Step();
}

bool Routine::Done() const { return !state_ || state_->finished; }

bool Routine::ChildAwaiter::await_suspend(Handle parent) {
  if (!child) return false;
  if (!child->Step()) return false;  // finished in its first step: no suspension
  parent.promise().child = std::move(child);
  return true;
}

void WaitSeconds::await_suspend(Routine::Handle h) const noexcept {
  h.promise().wait = Routine::Wait::GameTime;
  // At game time 10, a wait of 2 seconds ends in the first step at 12 or later.
  h.promise().resumeAt = GameNow() + seconds;
}

void WaitRealSeconds::await_suspend(Routine::Handle h) const noexcept {
  h.promise().wait = Routine::Wait::RealTime;
  h.promise().resumeAt = RealNow() + seconds;
}

}  // namespace engine
