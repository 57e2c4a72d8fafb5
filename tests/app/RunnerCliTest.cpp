// The runner's flags are an interface scripts and checks rely on: run the
// real binary and look at its exit codes and output.
#include "RunnerProcess.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Result = testing_support::ProcessResult;

Result RunRunner(const std::string& args) { return testing_support::RunRunnerBinary(args); }

std::string TempDir(const char* name) {
  auto p = std::filesystem::temp_directory_path() / (std::string("runner-cli-") + name + std::to_string(::getpid()));
  std::filesystem::remove_all(p);
  std::filesystem::create_directories(p);
  return p.string();
}

}  // namespace

TEST(RunnerCli, HeadlessRunsTheGivenSecondsAndExitsZero) {
  std::string dir = TempDir("headless");
  Result r = RunRunner("--headless --seconds 10 --seed 7 --data-dir " + dir);
  EXPECT_EQ(r.code, 0) << r.out;
  std::filesystem::remove_all(dir);
}

// Where no helper thread can be started (an emulator that hangs in the first
// one), the work meant for them runs in place: the same runs, banked and
// saved all the same.
TEST(RunnerCli, WithoutWorkerThreadsTheSameRunsAreBankedTheSameWay) {
  // A short-sighted bot, so runs end and are banked within the minute.
  const std::string play = "--headless --autoplay --summary --seconds 60 --seed 3 --data-dir ";
  std::string with = TempDir("threads"), without = TempDir("nothreads");
  ::setenv("RUNNER_BOT_HORIZON", "20", 1);
  Result a = testing_support::RunRunnerBinary(play + with, " 2>/dev/null");
  ::setenv("RUNNER_NO_WORKER_THREADS", "1", 1);
  Result b = testing_support::RunRunnerBinary(play + without, " 2>/dev/null");
  ::unsetenv("RUNNER_NO_WORKER_THREADS");
  ::unsetenv("RUNNER_BOT_HORIZON");
  ASSERT_EQ(a.code, 0) << a.out;
  ASSERT_EQ(b.code, 0) << b.out;
  // Every line but the last, which holds the wall-clock figures.
  auto runs = [](const std::string& out) { return out.substr(0, out.rfind("{\"runs\"")); };
  ASSERT_NE(runs(a.out).find("\"run\":2"), std::string::npos) << a.out;
  EXPECT_EQ(runs(a.out), runs(b.out));
  // What was banked is on disk either way.
  auto banked = [](const std::string& dir) {
    std::string out = testing_support::RunRunnerBinary("--profile-json --data-dir " + dir, " 2>/dev/null").out;
    std::string kept;
    for (const char* key : {"\"coins\":", "\"bestScore\":", "\"runs\":"}) {
      size_t at = out.find(key);
      kept += at == std::string::npos ? std::string("none") : out.substr(at, out.find_first_of(",\n", at) - at);
      kept += ' ';
    }
    return kept;
  };
  std::string banked_with = banked(with);
  EXPECT_EQ(banked_with.find("none"), std::string::npos) << banked_with;
  EXPECT_EQ(banked_with, banked(without));
  std::filesystem::remove_all(with);
  std::filesystem::remove_all(without);
}

TEST(RunnerCli, CheckDataEndsWithTheCountLine) {
  Result r = RunRunner("--check-data");
  EXPECT_EQ(r.code, 0) << r.out;
  ASSERT_FALSE(r.out.empty());
  std::string last = r.out.substr(r.out.find_last_of('\n', r.out.size() - 2) + 1);
  EXPECT_NE(last.find("resources checked, 0 errors"), std::string::npos) << last;
}

TEST(RunnerCli, CheckDataReportsABrokenResourceAndFails) {
  std::string dir = TempDir("resources");
  std::filesystem::create_directories(dir + "/Text/Strings");
  std::ofstream(dir + "/Text/Strings/English.json") << "{\"NoSuchKey\": 3";
  Result r = RunRunner("--check-data --resources " + dir);
  EXPECT_NE(r.code, 0);
  EXPECT_NE(r.out.find("Text/Strings/English: is not valid JSON"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("1 resources checked, 1 errors"), std::string::npos) << r.out;
  std::filesystem::remove_all(dir);
}

TEST(RunnerCli, HelpAndBadFlags) {
  EXPECT_EQ(RunRunner("--help").code, 0);
  Result bad = RunRunner("--no-such-flag");
  EXPECT_EQ(bad.code, 2);
  EXPECT_NE(bad.out.find("unknown option"), std::string::npos);
  EXPECT_EQ(RunRunner("--headless --seconds minus-one").code, 2);
}

TEST(RunnerCli, ScreenshotWritesAPng) {
  std::string dir = TempDir("shot");
  std::string png = dir + "/out.png";
  // The GL driver keeps a few allocations of its own past exit; they are not ours.
  ::setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
  Result r = RunRunner("--screenshot " + png + " --frames 5 --data-dir " + dir);
#ifndef RUNNER_HAS_FRONT
  // A build without the front end says so instead of pretending.
  EXPECT_EQ(r.code, 1) << r.out;
  EXPECT_NE(r.out.find("no front end"), std::string::npos) << r.out;
  EXPECT_FALSE(std::filesystem::exists(png));
  std::filesystem::remove_all(dir);
  return;
#endif
  ASSERT_EQ(r.code, 0) << r.out;
  std::ifstream in(png, std::ios::binary);
  char sig[8] = {};
  in.read(sig, 8);
  EXPECT_EQ(std::string(sig + 1, 3), "PNG");
  std::filesystem::remove_all(dir);
}

// Two copies on one data folder would each save their whole profile over
// the other's: the second says so and leaves at once, window or not.
TEST(RunnerCli, ASecondCopyOnTheSameDataFolderSaysSoAndExitsNonZero) {
  std::string dir = TempDir("second-copy");
  pid_t first = testing_support::SpawnThroughEmulator(RUNNER_BINARY, "--headless --data-dir '" + dir + "'");
  ASSERT_GT(first, 0);
  // The first copy holds the folder once the lock cannot be had.
  std::string lock = dir + "/session.lock";
  bool held = false;
  for (int i = 0; i < 500 && !held; ++i) {
    int fd = ::open(lock.c_str(), O_RDWR | O_CLOEXEC);
    if (fd >= 0) {
      held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
      ::close(fd);
    }
    if (!held) ::usleep(10000);
  }
  ASSERT_TRUE(held) << "the first copy took the folder";
  for (const char* mode : {"--headless --seconds 5", "--seconds 5"}) {
    Result r = RunRunner(std::string(mode) + " --data-dir " + dir);
    EXPECT_NE(r.code, 0) << mode;
    EXPECT_NE(r.out.find("the game is already running with the data folder " + dir), std::string::npos)
        << mode << ": " << r.out;
  }
  ::kill(first, SIGTERM);
  int status = 0;
  ::waitpid(first, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the first copy ends cleanly on a stop";
  // Once it is gone the folder is free again.
  Result again = RunRunner("--headless --seconds 0 --data-dir " + dir);
  EXPECT_EQ(again.code, 0) << again.out;
  std::filesystem::remove_all(dir);
}

TEST(RunnerCli, TheHumanBotPlaysAFreshProfileThroughTheTutorialAndSaysItsRunsTheSameWay) {
  std::string dir = TempDir("human");
  Result r = RunRunner("--headless --autoplay human --summary --seconds 400 --seed 2 --data-dir " + dir);
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_NE(r.out.find("{\"seed\":2,\"run\":1,\"distance_m\":"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\"died_of\":"), std::string::npos) << "a person's run ends" << r.out;
  EXPECT_NE(r.out.find("{\"runs\":"), std::string::npos) << r.out;
  Result profile = RunRunner("--data-dir " + dir + " --profile-json");
  EXPECT_NE(profile.out.find("\"tutorialCompleted\": true"), std::string::npos) << profile.out;
  std::filesystem::remove_all(dir);
}
