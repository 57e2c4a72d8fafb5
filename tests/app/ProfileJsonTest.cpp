// runner --profile-json is how a damaged save is looked at from outside: it
// must read what the game would read, print it, and never write.
#include "profile/PlayerInfo.h"
#include "profile/Torvi/Common/FileUtil.h"

#include "engine/Resources.h"

#include "RunnerProcess.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Saves a profile in this process through PlayerInfo, or plants broken files, then runs the real
// binary on that folder and checks its exit code, stdout and stderr. A listing of paths and write
// times taken before and after the run shows whether the folder was touched.
struct Result {
  int code;
  std::string out;
  std::string err;
};

Result ProfileJson(const std::string& dir) {
  // The file lies beside the data folder, not in it, or it could disturb the checks that the
  // folder is unchanged or empty.
  std::string errFile = dir + ".stderr";
  testing_support::ProcessResult run = testing_support::RunRunnerBinary("--data-dir " + dir + " --profile-json", " 2>" + errFile);
  Result r{run.code, run.out, {}};
  std::ifstream e(errFile);
  r.err.assign(std::istreambuf_iterator<char>(e), {});
  fs::remove(errFile);
  return r;
}

std::string Dir(const char* name) {
  // The process id keeps tests running side by side apart; the removal clears what an earlier
  // process with the same id left.
  auto p = fs::temp_directory_path() / (std::string("runner-profile-json-") + name + std::to_string(::getpid()));
  fs::remove_all(p);
  fs::create_directories(p);
  return p.string();
}

// Storage with the salt the runner ships with.
ProfileStorage ShippedStorage(const std::string& dir) {
  engine::Resources res;
  // The root must be set first, because the salt is read through these resources.
  res.SetRoot(RUNNER_RESOURCE_DIR);
  ProfileStorage s;
  s.dataDir = dir;
  s.salt = LoadSaveSalt(res);
  return s;
}

std::map<std::string, fs::file_time_type> Listing(const std::string& dir) {
  std::map<std::string, fs::file_time_type> files;
  for (const auto& e : fs::recursive_directory_iterator(dir)) files[e.path().string()] = e.last_write_time();
  return files;
}

}  // namespace

TEST(ProfileJsonCli, PrintsTheSavedProfileAndWritesNothing) {
  std::string dir = Dir("saved");
  {
    // The inner block ends this object before the listing is taken and the binary opens the
    // folder.
    PlayerInfo info(ShippedStorage(dir));
    info.SetAmountOfCoins(1234);
    info.SetHighestScore(98765);
    info.IncreasePowerupTier(PropType::coinmagnet);
    info.UnlockHelmet(Helmets::HelmType::frost);
    CelebrationReward box;
    box.CelebrationRewardOrigin = CelebrationRewardOrigin::Chest;
    box.rewardType = CelebrationRewardType::coins;
    box.amount = 300;
    box.Uid = 5;
    info.AddPendingReward(box);
    ASSERT_TRUE(info.Save());
  }
  auto before = Listing(dir);
  Result r = ProfileJson(dir);
  ASSERT_EQ(r.code, 0) << r.err;
  // With exceptions off, bad JSON gives a discarded value, which the next check reports together
  // with the output.
  auto j = nlohmann::json::parse(r.out, nullptr, false);
  ASSERT_TRUE(j.is_object()) << r.out;
  EXPECT_EQ(j["coins"], 1234);
  // No call above names gems, so this pins an amount the profile holds without being told.
  EXPECT_EQ(j["gems"], 5);
  EXPECT_EQ(j["bestScore"], 98765);
  EXPECT_EQ(j["upgradeLevels"]["coinmagnet"], 1);
  EXPECT_EQ(j["consumables"]["helmet"], 3);
  EXPECT_EQ(j["helmetsUnlocked"], nlohmann::json::array({"frost"}));
  EXPECT_EQ(j["pendingRewards"][0]["amount"], 300);
  // Pins that the first save in a new folder lands in playerdata.1 and that the output names the
  // copy it read.
  EXPECT_EQ(j["source"], "playerdata.1");
  EXPECT_EQ(Listing(dir), before);
  fs::remove_all(dir);
}

TEST(ProfileJsonCli, ADamagedSaveGivesAClearErrorAndIsLeftAlone) {
  std::string dir = Dir("damaged");
  // Both copies are spoilt, so there is no good one to fall back on. Each temporary stream closes
  // at the end of its statement, so the bytes are written before the listing.
  std::ofstream(dir + "/playerdata.0") << "garbage";
  std::ofstream(dir + "/playerdata.1") << "more garbage";
  auto before = Listing(dir);
  Result r = ProfileJson(dir);
  EXPECT_NE(r.code, 0);
  EXPECT_TRUE(r.out.empty()) << r.out;
  EXPECT_NE(r.err.find("no copy of the save"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("playerdata.1: damaged"), std::string::npos) << r.err;
  EXPECT_EQ(Listing(dir), before);

  std::string empty = Dir("empty");
  Result none = ProfileJson(empty);
  EXPECT_NE(none.code, 0);
  EXPECT_NE(none.err.find("there is no save"), std::string::npos) << none.err;
  // Looking for a save must not create one, nor any other file.
  EXPECT_TRUE(fs::is_empty(empty));
  fs::remove_all(dir);
  fs::remove_all(empty);
}
