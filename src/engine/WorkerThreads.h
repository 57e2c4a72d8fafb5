// Whether this process may start helper threads for work meant to leave the
// frame (file writes, reading templates ahead, baking glyphs). Processor
// emulators on some hosts hang in the first thread a program creates, which
// would leave the game unproved there; with RUNNER_NO_WORKER_THREADS=1 in the
// environment the same work runs on the calling thread instead: slower
// frames, the same results and the same answers at the same polls.
#pragma once

#include <thread>
#include <utility>

namespace engine {

bool WorkerThreadsAllowed();

// Runs work on a thread of its own, or right here when helper threads are
// not allowed; the thread returned is then empty (not joinable), so every
// caller joins it the same way either way.
template <typename Work>
std::thread StartWorker(Work&& work) {
  if (WorkerThreadsAllowed()) return std::thread(std::forward<Work>(work));
  std::forward<Work>(work)();
  return {};
}

}  // namespace engine
