#include "engine/WorkerThreads.h"

#include <cstdlib>
#include <cstring>

namespace engine {

bool WorkerThreadsAllowed() {
  // Read once: a process does not change its mind half way through a write.
  static const bool allowed = [] {
    const char* no = std::getenv("RUNNER_NO_WORKER_THREADS");
    return !no || std::strcmp(no, "1") != 0;
  }();
  return allowed;
}

}  // namespace engine
