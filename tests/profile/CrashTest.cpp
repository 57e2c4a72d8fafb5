// Kills the game's save path at random moments while it banks runs and
// saves, again and again on one folder: every time, the profile loads and
// holds at least what was reported saved.
#include "profile/PlayerInfo.h"
#include "profile/ProfileTestSupport.h"
#include "RunnerProcess.h"

#include "engine/Engine.h"
#include "engine/Log.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <random>
#include <string>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct Child {
  pid_t pid = -1;
  int out = -1;
};

Child Start(const std::string& dir) {
  Child child;
  child.pid = testing_support::SpawnThroughEmulator(SAVE_DRILL_BINARY, "'" + dir + "'", &child.out);
  return child;
}

// Reads until the child has said it is up (its profile loaded), so the
// kills land among the saves however fast the build is.
std::string ReadUntil(int fd, const char* said) {
  std::string text;
  char c;
  while (text.find(said) == std::string::npos || text.back() != '\n') {
    if (::read(fd, &c, 1) != 1) break;
    text += c;
  }
  return text;
}

std::string ReadAll(int fd, std::string text) {
  char buf[4096];
  ssize_t n;
  while ((n = ::read(fd, buf, sizeof buf)) > 0) text.append(buf, static_cast<size_t>(n));
  ::close(fd);
  return text;
}

// The highest "saved coins=N" the child reported, -1 for none.
long long LastReported(const std::string& out) {
  long long best = -1;
  size_t at = 0;
  while ((at = out.find("saved coins=", at)) != std::string::npos) {
    at += 12;
    best = std::max(best, std::stoll(out.substr(at)));
  }
  return best;
}

}  // namespace

TEST(CrashTest, KilledAtRandomWhileSavingTheProfileAlwaysLoadsWithEverySaveItReported) {
  profile_test::TempDir dir("crash");
  engine::EngineOptions o;
  o.resourceDir = RUNNER_RESOURCE_DIR;
  engine::Engine reader{o};
  ProfileStorage storage;
  storage.dataDir = dir.str();
  storage.salt = LoadSaveSalt(reader.resources());
  ASSERT_FALSE(storage.salt.empty());

  std::mt19937 random(20261225);
  std::uniform_int_distribution<int> delayUs(0, 30000);
  long long reported = -1;
  int kills = 0, reports = 0;
  for (int i = 0; i < 60; ++i) {
    Child child = Start(dir.str());
    ASSERT_GT(child.pid, 0);
    // Half the kills come after a first save was reported, wherever the
    // disk's speed put it; the others may come before any.
    std::string up = ReadUntil(child.out, i % 2 ? "saved coins=" : "loaded coins=");
    ::usleep(static_cast<useconds_t>(delayUs(random)));
    ::kill(child.pid, SIGKILL);
    int status = 0;
    ::waitpid(child.pid, &status, 0);
    std::string out = ReadAll(child.out, up);
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) ++kills;
    long long last = LastReported(out);
    if (last >= 0) ++reports;
    reported = std::max(reported, last);

    engine::LogCapture quiet;
    PlayerInfo after(storage);
    if (reported < 0) continue;  // nothing was said to be saved yet
    ASSERT_EQ(after.lastLoad().outcome, ProfileStore::Outcome::Loaded) << "kill " << i << ":\n" << out;
    ASSERT_GE(after.amountOfCoins(), reported) << "kill " << i << " lost coins reported saved:\n" << out;
  }
  EXPECT_GE(kills, 50);
  EXPECT_GE(reports, 30) << "the kills came late enough for saves to be reported";
}
