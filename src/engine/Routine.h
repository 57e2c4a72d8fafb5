// Resumable routines on C++20 coroutines.
//
// A Routine is a lazily started coroutine that is advanced by Step(): each
// Step resumes it once, unless it is waiting (for game seconds, real seconds,
// a condition or a nested routine) and the wait is not over yet. Routines are
// either stepped by hand (the run state machine's current routine) or owned
// by the Scheduler, which steps them once per frame.
//
// A Routine may be replaced or dropped from inside its own step: Step keeps
// the coroutine frame alive until the resume returns.
#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace engine {

class Time;

// The clock that game-time and real-time waits read. The Engine sets it.
void SetRoutineClock(const Time* time);
const Time* RoutineClock();

class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  enum class Wait { None, Frame, GameTime, RealTime, Until };

  struct promise_type {
    Wait wait = Wait::None;
    double resumeAt = 0.0;
    std::function<bool()> until;
    std::shared_ptr<struct RoutineState> child;
    std::exception_ptr error;

    Routine get_return_object();
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { error = std::current_exception(); }
    bool Ready() const;
  };

  Routine() = default;
  explicit Routine(std::shared_ptr<RoutineState> state) : state_(std::move(state)) {}

  // Advances once. Returns true while the routine has not finished.
  bool Step();
  bool Done() const;
  bool Valid() const { return static_cast<bool>(state_); }
  explicit operator bool() const { return Valid() && !Done(); }
  void Reset() { state_.reset(); }
  bool SameAs(const Routine& o) const { return state_ == o.state_; }

  // `co_await child` inside a routine runs the child nested: its first step
  // happens at once, and the parent resumes in the step in which it ends.
  struct ChildAwaiter {
    std::shared_ptr<RoutineState> child;
    bool await_ready() const noexcept { return false; }
    bool await_suspend(Handle parent);
    void await_resume() const noexcept {}
  };
  ChildAwaiter operator co_await() && { return ChildAwaiter{std::move(state_)}; }
  ChildAwaiter operator co_await() & { return ChildAwaiter{state_}; }

 private:
  friend struct RoutineState;
  std::shared_ptr<RoutineState> state_;
};

struct RoutineState {
  Routine::Handle handle;
  bool finished = false;
  explicit RoutineState(Routine::Handle h) : handle(h) {}
  ~RoutineState() {
    if (handle) handle.destroy();
  }
  RoutineState(const RoutineState&) = delete;
  RoutineState& operator=(const RoutineState&) = delete;
  bool Step();
};

// Awaitables ---------------------------------------------------------------

// Suspends until the next step (the next frame).
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept { h.promise().wait = Routine::Wait::Frame; }
  void await_resume() const noexcept {}
};

// Suspends for a number of game seconds; frozen while the time scale is 0.
struct WaitSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

// Suspends for a number of real seconds; runs on while the game is paused.
struct WaitRealSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

// Suspends until the condition holds, checked once per step.
struct WaitUntil {
  std::function<bool()> condition;
  bool await_ready() const { return condition(); }
  void await_suspend(Routine::Handle h) {
    h.promise().wait = Routine::Wait::Until;
    h.promise().until = std::move(condition);
  }
  void await_resume() const noexcept {}
};

}  // namespace engine
