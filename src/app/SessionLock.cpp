/*
 * Takes a non-blocking exclusive flock on a file inside the data folder; the returned object owns
 * the open descriptor, and destroying it closes the file and so gives up the lock.
 */
#include "app/SessionLock.h"

#include <cerrno>
#include <filesystem>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace app {

SessionLock::~SessionLock() {
  // A moved-from lock holds -1 and leaves the descriptor to its new owner.
  if (fd_ >= 0) ::close(fd_);
}

std::string SessionLock::PathFor(const std::string& dataDir) {
  return (std::filesystem::path(dataDir) / "session.lock").string();
}

std::optional<SessionLock> SessionLock::Acquire(const std::string& dataDir, std::string* why) {
  std::error_code ec;
  std::filesystem::create_directories(dataDir, ec);
  std::string path = PathFor(dataDir);
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    if (why) *why = "the lock file " + path + " cannot be created";
    return std::nullopt;
  }
  int rc;
  do {
    // A signal may interrupt the call, so EINTR is tried again.
    rc = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc == 0) return SessionLock(fd);
  ::close(fd);
  if (why) *why = "the game is already running with the data folder " + dataDir;
  return std::nullopt;
}

}  // namespace app
