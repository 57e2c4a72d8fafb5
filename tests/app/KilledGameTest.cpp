// The game itself killed at random moments while the bot banks runs, again
// and again on each data folder: after every kill the profile loads and
// holds at least what the game's log said was saved.
#include "RunnerProcess.h"
#include "profile/ProfileTestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

struct Game {
  pid_t pid = -1;
  int out = -1;  // the game's stdout: a line per finished run
};

// The bot looks only a few frames ahead, so it dies within seconds of a run
// and every session banks runs and saves again and again.
Game Start(const std::string& dir, int seed) {
  const std::string cmd = std::string("RUNNER_BOT_HORIZON=10 exec ") + RUNNER_EMULATOR + " " + RUNNER_BINARY +
                          " --headless --autoplay --summary --seed " + std::to_string(seed) + " --data-dir " + dir +
                          " 2>/dev/null";
  Game game;
  game.pid = testing_support::SpawnShell(cmd, &game.out);
  return game;
}

// Reads the game's stdout until its next line ends; false at the limit or its end.
bool NextLine(int fd, Clock::time_point limit) {
  char c;
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(limit - Clock::now()).count();
    pollfd p{fd, POLLIN, 0};
    if (left <= 0 || ::poll(&p, 1, static_cast<int>(left)) <= 0 || ::read(fd, &c, 1) != 1) return false;
    if (c == '\n') return true;
  }
}

void Drain(int fd) {
  char buf[4096];
  while (::read(fd, buf, sizeof buf) > 0) {
  }
  ::close(fd);
}

struct Saved {
  long long save = -1, runs = 0, coins = 0, best = 0;
};

// The newest save the log says is on the disk, in the log and its rotated copy.
Saved LastReported(const std::string& dir, Saved last) {
  static const std::regex line(R"(Profile saved \(save (\d+): (\d+) runs, (\d+) coins, best (\d+)\))");
  for (const char* name : {"runner.log.1", "runner.log"}) {
    std::ifstream in(std::filesystem::path(dir) / name);
    std::string text;
    std::smatch m;
    while (std::getline(in, text))
      if (std::regex_search(text, m, line) && std::stoll(m[1]) >= last.save)
        last = {std::stoll(m[1]), std::stoll(m[2]), std::stoll(m[3]), std::stoll(m[4])};
  }
  return last;
}

// What stands in the profile after a kill, or why it is short of what was reported.
std::string CheckProfile(const std::string& dir, const Saved& reported) {
  testing_support::ProcessResult r = testing_support::RunRunnerBinary("--data-dir " + dir + " --profile-json");
  if (r.code != 0) return "the profile does not load:\n" + r.out;
  nlohmann::json j = nlohmann::json::parse(r.out, nullptr, false);
  if (j.is_discarded()) return "--profile-json printed no JSON:\n" + r.out;
  const std::pair<const char*, long long> totals[] = {
      {"saveCounter", reported.save}, {"runs", reported.runs}, {"coins", reported.coins}, {"bestScore", reported.best}};
  std::string lost;
  for (const auto& [name, least] : totals)
    if (j.value(name, -1LL) < least)
      lost += std::string(" ") + name + " " + std::to_string(j.value(name, -1LL)) + " < " + std::to_string(least);
  return lost.empty() ? "" : "lost what save " + std::to_string(reported.save) + " was reported to hold:" + lost;
}

struct Lane {
  int kills = 0;
  int reportingSessions = 0;  // sessions killed after they reported a save of their own
  std::string failure;
};

// One data folder: a game started, killed at a random moment, its profile
// checked, again and again.
void RunLane(const std::string& dir, int sessions, unsigned seed, Lane& lane) {
  std::mt19937 random(seed);
  Saved reported;
  // Start-up and a run's length on this build and machine, learnt as it
  // goes, so the kills land among the saves on a sanitizer build as on a
  // fast one.
  double upMs = 0.0, runMs = 0.0;
  for (int i = 0; i < sessions; ++i) {
    Game game = Start(dir, 1 + static_cast<int>(seed + i) % 3);
    if (game.pid <= 0) {
      lane.failure = "the game did not start";
      return;
    }
    Clock::time_point spawned = Clock::now();
    // Every third kill falls anywhere from the start on; the others after
    // one or two runs have ended, in the next run or its banking.
    const int runs = i % 3 == 1 ? 0 : 2 - i % 3 / 2;
    Clock::time_point lastLine = spawned;
    int seen = 0;
    while (seen < runs && NextLine(game.out, spawned + std::chrono::seconds(60))) {
      double at = MsSince(spawned), since = MsSince(lastLine);
      if (seen == 0) upMs = upMs == 0.0 ? at : std::min(upMs, at);
      if (seen == 1) runMs = std::max(runMs, since);
      lastLine = Clock::now();
      ++seen;
    }
    double span = runs == 0 ? upMs + runMs : runMs;
    ::usleep(static_cast<useconds_t>(std::uniform_real_distribution<double>(0.0, span)(random) * 1000.0));
    ::kill(game.pid, SIGKILL);
    int status = 0;
    ::waitpid(game.pid, &status, 0);
    Drain(game.out);
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) ++lane.kills;

    Saved before = reported;
    reported = LastReported(dir, reported);
    // Every session's lines read, the log starts afresh: a rotation never hides one.
    std::filesystem::remove(std::filesystem::path(dir) / "runner.log");
    std::filesystem::remove(std::filesystem::path(dir) / "runner.log.1");
    if (reported.save < 0) continue;  // nothing was said to be saved yet
    if (reported.save > before.save) ++lane.reportingSessions;
    std::string lost = CheckProfile(dir, reported);
    if (!lost.empty()) {
      lane.failure = "kill " + std::to_string(i) + ": " + lost;
      return;
    }
  }
}

}  // namespace

// A kill costs a whole start-up, slow on a sanitizer build: a few folders
// take their kills side by side, each folder its own run of them.
TEST(KilledGameTest, TheGameKilledAtRandomWhileBankingRunsKeepsEverySaveItReported) {
  constexpr int kFolders = 4, kSessions = 14;
  std::vector<std::unique_ptr<profile_test::TempDir>> dirs;
  std::vector<Lane> lanes(kFolders);
  std::vector<std::thread> threads;
  for (int f = 0; f < kFolders; ++f) {
    dirs.push_back(std::make_unique<profile_test::TempDir>("killed-game-" + std::to_string(f)));
    threads.emplace_back(RunLane, dirs.back()->str(), kSessions, 20261225u + static_cast<unsigned>(f),
                         std::ref(lanes[f]));
  }
  for (std::thread& t : threads) t.join();
  int kills = 0, reporting = 0;
  for (int f = 0; f < kFolders; ++f) {
    EXPECT_EQ(lanes[f].failure, "") << "folder " << f;
    kills += lanes[f].kills;
    reporting += lanes[f].reportingSessions;
  }
  EXPECT_GE(kills, 50);
  // The kills came among the saves: many sessions had reported one of their
  // own (about 30 of 56 here; a third leaves room for a loaded machine).
  EXPECT_GE(reporting, kills / 3);
}
