// The runner's flags are an interface scripts and checks rely on: run the
// real binary and look at its exit codes and output.
#include "RunnerProcess.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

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
