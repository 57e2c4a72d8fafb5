// One game session per data folder. Two copies on one folder would each
// write their whole profile and lose the other's progress, so the game
// holds this lock from start to exit; the system drops it when the process
// ends, however it ends.
#pragma once

#include <optional>
#include <string>
#include <utility>

namespace app {

class SessionLock {
 public:
  SessionLock(SessionLock&& o) noexcept : fd_(std::exchange(o.fd_, -1)) {}
  SessionLock& operator=(SessionLock&&) = delete;
  ~SessionLock();
  // Nothing when another process holds the folder (or the lock file cannot
  // be made); `why` then says which. Never waits.
  static std::optional<SessionLock> Acquire(const std::string& dataDir, std::string* why = nullptr);
  static std::string PathFor(const std::string& dataDir);

 private:
  explicit SessionLock(int fd) : fd_(fd) {}
  int fd_ = -1;
};

}  // namespace app
