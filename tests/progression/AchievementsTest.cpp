// Achievements and weekly tasks: counting, collecting, the enciphered file
// and its failures, the weekly draw and a simulated week on an injected clock.
#include "TestEngine.h"
#include "profile/ProfileTestSupport.h"

#include "engine/BackgroundWriter.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "profile/PlayerInfo.h"
#include "progression/AchieveCipher.h"
#include "progression/AchievesManager.h"
#include "progression/Calendar.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <chrono>
#include <filesystem>
#include <fstream>

namespace {

using AT = AchieveType;
namespace fs = std::filesystem;

// Turns two digits into one byte, so "f3ee" gives two bytes. A single digit left over at the end
// is dropped, and text that is not hexadecimal makes stoi throw.
std::string Hex(const std::string& hex) {
  std::string out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  return out;
}

// Progress and state keep their defaults, so a record starts open with nothing counted.
Achieves Record(AT type, float aim, bool singleRun, const char* reward = "gold", int amount = 100) {
  Achieves a;
  a.type = type;
  a.aim = aim;
  a.singleRun = singleRun;
  a.rewardType = reward;
  a.rewardNum = amount;
  a.achieveDes = "test";
  return a;
}

struct Folder {
  // Built from the name of the running test, so a Folder can be created only while a test runs;
  // outside one there is no current test info to ask.
  fs::path path = fs::temp_directory_path() / ("runner-achieve-" + std::to_string(::getpid()) + "-" +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
  Folder() {
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~Folder() { fs::remove_all(path); }
};

}  // namespace

TEST(AchieveCipher, KnownAnswerAndFailures) {
  // The AES-256 ECB vector of the published block-cipher modes examples.
  const std::string key = Hex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
  // The input is exactly one block, so the first block of the result can be compared with the
  // published answer.
  auto sealed = achieve_cipher::Encipher(Hex("6bc1bee22e409f96e93d7e117393172a"), key);
  ASSERT_TRUE(sealed);
  unsigned char raw[64] = {};
  int n = EVP_DecodeBlock(raw, reinterpret_cast<const unsigned char*>(sealed->data()), static_cast<int>(sealed->size()));
  // 32 bytes take 44 base64 characters, 11 groups of four. The decoder returns three bytes a
  // group, 33, and does not subtract the "=" at the end.
  ASSERT_EQ(n, 33) << "one block and one block of padding (the decoder counts a pad byte)";
  EXPECT_EQ(std::string(reinterpret_cast<char*>(raw), 16), Hex("f3eed1bdb5d2a03c064b5a7e3db181f8"));

  const std::string text = "{\"a\":\"b\"} and some UTF-8: \xc3\xa9";
  const std::string k1(32, 'k'), k2(32, 'q');
  auto c = achieve_cipher::Encipher(text, k1);
  EXPECT_EQ(achieve_cipher::Decipher(*c, k1), text);
  // Not a test for failure, because a wrong key can by chance yield valid padding and then returns
  // garbage. What must hold is that the text does not come back.
  EXPECT_NE(achieve_cipher::Decipher(*c, k2), text) << "another key never reads it";
  EXPECT_FALSE(achieve_cipher::Encipher(text, "short"));
  // Covers empty input, characters outside the alphabet, misplaced padding, and input that decodes
  // to less than one 16-byte block.
  for (const char* bad : {"", "abc", "!!!!", "QUJD", "=AAA"}) EXPECT_FALSE(achieve_cipher::Decipher(bad, k1)) << bad;
  // The sense is reversed: the check returns something only when there is a problem. The first key
  // has 32 characters and passes.
  EXPECT_FALSE(achieve_cipher::CheckKey(R"({"achievementKey":"0123456789abcdefABCDEF0123456789"})"));
  EXPECT_TRUE(achieve_cipher::CheckKey(R"({"achievementKey":"tooshort"})"));
}

// The data check reads authored text: a record whose kind is not a name is
// a problem line, never an exception that ends the check.
TEST(AchievementCheck, AKindThatIsNotANameIsAProblem) {
  for (const char* text : {R"({"a": "{\"type\": 5, \"aim\": 10}"})", R"({"a": "{\"type\": null}"})",
                           R"({"a": "{\"type\": [\"Scores2\"]}"})"}) {
    // The record is a JSON text inside a JSON string, so the outer parse succeeds and the wrong
    // kind turns up only in the inner one. A number, a null and an array are tried.
    std::vector<std::string> problems;
    EXPECT_NO_THROW(problems = AchievementStore::Check(text, true)) << text;
    EXPECT_NE(std::find(problems.begin(), problems.end(), "a has no known type"), problems.end()) << text;
  }
}

namespace {

// Gives each test an engine, a new profile and a manager. Members are built in the order they are
// declared: the engine exists before Instance() is called, and profile is bound before the manager
// takes it.
struct AchievementTable : ::testing::Test {
  engine::Engine e{testing_support::TestOptions()};
  PlayerInfo& profile = PlayerInfo::Instance();
  AchievesManager m{profile};
  std::vector<std::string> banners;
  AchievementTable() {
    // Instance() hands out a shared object, so it is reset here rather than starting with what an
    // earlier test left in it.
    profile.InitNew();
    m.onAchieveCompleted.AddForever([this](const std::string& d) { banners.push_back(d); });
  }
  // A fresh store opened on the manager's file: what the next start reads.
  AchievementStore ReadBack() {
    // Takes over only the path and the key. A failing ops or a writer set on the manager's store
    // is not copied, so reading back is not affected by the fault under test.
    AchievementStore fresh;
    fresh.path = m.store().path;
    fresh.key = m.store().key;
    fresh.Open(e.resources());
    return fresh;
  }
};

}  // namespace

TEST_F(AchievementTable, SumsAndBestsCompleteOnce) {
  m.store().achievementArray = {Record(AT::knight, 500, false), Record(AT::MillionClub, 1000, true)};
  // The ids run parallel to the records, one for each index.
  m.store().achievementIds = {"knight", "MillionClub"};
  m.DidAchivements(AT::knight, 480);
  m.DidAchivements(AT::knight, 50);
  // 480 + 50 is 530, cut to the aim of 500. The report after completion adds nothing and raises no
  // second banner.
  EXPECT_EQ(m.achieves()[0].currentGoal, 500.0f);
  EXPECT_EQ(m.achieves()[0].complete, 1);
  m.DidAchivements(AT::knight, 50);
  EXPECT_EQ(m.achieves()[0].currentGoal, 500.0f);
  m.DidAchivements(AT::MillionClub, 600);
  m.DidAchivements(AT::MillionClub, 700);
  m.DidAchivements(AT::MillionClub, 650);
  // A single-run record keeps the largest report instead of the sum: after 600, 700 and 650 it
  // stands at 700.
  EXPECT_EQ(m.achieves()[1].currentGoal, 700.0f) << "the best single report";
  m.DidAchivements(AT::MillionClub, 1000);
  EXPECT_EQ(m.achieves()[1].complete, 1);
  EXPECT_EQ(banners.size(), 2u) << "one banner per completion";
  EXPECT_TRUE(m.AnyAchievementToCollect());
}

TEST_F(AchievementTable, CollectingPaysMarksOnlyThatRecordAndSaves) {
  Folder dir;
  m.store().path = (dir.path / "Achievements").string();
  m.store().key = std::string(32, 'z');
  // Both records are of the same kind with aims 1 and 3. A report of 1 completes the first and
  // leaves the second short, which shows that collecting goes by index and not by kind.
  m.store().achievementArray = {Record(AT::LuckStrike, 1, true, "diamond", 5), Record(AT::LuckStrike, 3, true)};
  m.store().achievementIds = {"LuckStrike", "LuckStrike_2"};
  m.DidAchivements(AT::LuckStrike, 1);
  EXPECT_FALSE(m.Collect(1)) << "not reached";
  // A "diamond" reward is paid into the keys, so that is the balance to compare.
  int gems = profile.amountOfKeys();
  EXPECT_TRUE(m.Collect(0));
  EXPECT_FALSE(m.Collect(0)) << "collected once";
  EXPECT_EQ(profile.amountOfKeys(), gems + 5);
  EXPECT_EQ(m.achieves()[1].complete, 0) << "another record of the kind keeps its own reward";
  m.DidAchivements(AT::LuckStrike, 3);
  EXPECT_EQ(m.achieves()[1].complete, 1);
  // Written at once: a fresh store reads the collected state back.
  AchievementStore again = ReadBack();
  ASSERT_EQ(again.achievementArray.size(), 2u);
  // The states are 0 for open, 1 for reached and 2 for collected.
  EXPECT_EQ(again.achievementArray[0].complete, 2);
  EXPECT_EQ(again.achievementIds[1], "LuckStrike_2");
}

TEST_F(AchievementTable, TheFileIsCreatedFromTheResourceAndADamagedOneIsMovedAside) {
  Folder dir;
  const std::string path = (dir.path / "Achievements").string();
  AchievementStore s;
  s.path = path;
  s.key = std::string(32, 'z');
  s.Open(e.resources());
  // The number of records in the resource. It has to change here and below when the authored table
  // grows or shrinks.
  EXPECT_EQ(s.achievementArray.size(), 41u);
  ASSERT_TRUE(fs::exists(path)) << "the first start writes the file";
  std::ifstream in(path);
  std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(written.find("NoviceRunner"), std::string::npos) << "enciphered, not plain";

  // The first text is not base64. The second has the form of base64 and 24 characters, which make
  // one whole block of 16 bytes, so it must be turned down at a later step than the first.
  for (const char* damage : {"not base64 at all", "QUJDREVGR0hJSktMTU5PUA=="}) {
    std::ofstream(path, std::ios::trunc) << damage;
    engine::LogCapture log;
    AchievementStore d;
    d.path = path;
    d.key = s.key;
    d.Open(e.resources());
    EXPECT_EQ(d.achievementArray.size(), 41u) << damage;
    EXPECT_TRUE(log.Contains("The achievement file cannot be read")) << damage;
    // A second store on the same path shows that the fresh table was also written to disk, not
    // just held in memory by the first.
    AchievementStore readable;
    readable.path = path;
    readable.key = s.key;
    // Needs a capture of its own, because log already holds the message from the damaged file.
    engine::LogCapture quiet;
    readable.Open(e.resources());
    EXPECT_FALSE(quiet.Contains("cannot be read")) << "replaced by a readable fresh table";
  }
  // The damaged file is kept in a folder beside the original, so the search has to go down into
  // subfolders.
  bool keptAside = false;
  for (const auto& entry : fs::recursive_directory_iterator(dir.path))
    if (entry.is_regular_file() && entry.path().string().find(".damaged") != std::string::npos) keptAside = true;
  EXPECT_TRUE(keptAside);
}

TEST_F(AchievementTable, TheWeeklyDrawTakesCopiesOfDifferentKinds) {
  m.store().weeklyTasks = {Record(AT::OpenBox1, 1, false), Record(AT::OpenBox1, 2, false), Record(AT::Scores1, 10, true),
                           Record(AT::DieForFall1, 3, false)};
  // The first draw picks index 1, the second OpenBox1 record. That removes the whole kind, so the
  // following zeros pick Scores1 and then DieForFall1 from what is left.
  std::vector<int> draws = {1, 0, 0, 0};
  size_t next = 0;
  m.randomBelow = [&](int) { return draws[next++ % draws.size()]; };
  std::vector<Achieves> week = m.DrawWeeklySet();
  ASSERT_EQ(week.size(), 3u);
  EXPECT_EQ(week[0].aim, 2.0f) << "the last entry of a kind can be drawn too";
  EXPECT_EQ(week[1].type, AT::Scores1);
  EXPECT_EQ(week[2].type, AT::DieForFall1);
  profile.SetCurrentWeeklyTaks(week);
  m.DidWeeklyTasks(AT::DieForFall1, 3);
  EXPECT_EQ(profile.CurrentWeeklyTaks()[2].complete, 1);
  // The week holds copies, so counting in the profile must not reach the catalogue, or the next
  // draw would start with progress already made.
  EXPECT_EQ(m.store().weeklyTasks[3].complete, 0) << "the catalogue's own record never counts";
  // What remains is two records of one kind, so one draw uses up the choice.
  m.store().weeklyTasks.resize(2);
  EXPECT_EQ(m.DrawWeeklySet().size(), 1u) << "a catalogue of one kind gives a short week";
  m.store().weeklyTasks.clear();
  EXPECT_TRUE(m.DrawWeeklySet().empty());
}

TEST_F(AchievementTable, ASimulatedWeek) {
  m.store().weeklyTasks = {Record(AT::OpenBox1, 2, false, "gold", 300), Record(AT::Scores1, 1000, true, "diamond", 2),
                           Record(AT::DieForFall1, 3, false), Record(AT::PickUpShield1, 3, false)};
  // The first remaining candidate is taken each time, so the week is OpenBox1, Scores1 and
  // DieForFall1, and PickUpShield1 is left over for the refresh.
  m.randomBelow = [](int) { return 0; };
  using namespace std::chrono;
  // Monday 2 March 2026, 09:00 UTC; the test's clock runs in UTC.
  Timestamp monday{sys_days{year{2026} / March / 2} + hours{9}};
  Timestamp now = monday;
  // The clock reads the local variable by reference, so assigning to now is what moves the time in
  // this test.
  profile.nowUtc = [&now] { return now; };
  // Weekdays count from Monday as 0. They are taken in local time, so this stops the test at once
  // if the zone is not the expected one.
  ASSERT_EQ(calendar::LocalWeekday(monday), 0);

  m.EnsureWeeklySet();
  ASSERT_EQ(profile.CurrentWeeklyTaks().size(), 3u);
  EXPECT_EQ(profile.CurrentWeeklyTaks()[0].type, AT::OpenBox1);
  m.DidWeeklyTasks(AT::OpenBox1, 1);
  now = monday + hours{5};
  m.EnsureWeeklySet();
  EXPECT_EQ(profile.CurrentWeeklyTaks()[0].currentGoal, 1.0f) << "a second opening on Monday keeps the week";
  m.DidWeeklyTasks(AT::OpenBox1, 1);
  m.DidWeeklyTasks(AT::Scores1, 1200);
  // Noted after both tasks are reached but before either is paid. The coins are compared after
  // collecting, the gems only after the change of week.
  int coins = profile.amountOfCoins(), gems = profile.amountOfKeys();
  // Thursday of the same week: the set must still be there, with its progress.
  now = monday + days{3};
  m.EnsureWeeklySet();
  EXPECT_TRUE(m.CollectWeekly(0));
  EXPECT_FALSE(m.CollectWeekly(0));
  EXPECT_FALSE(m.CollectWeekly(2)) << "not reached";
  EXPECT_FALSE(m.CollectWeekly(5)) << "no such slot";
  EXPECT_EQ(profile.amountOfCoins(), coins + 300);
  EXPECT_EQ(profile.CurrentWeeklyTaks()[0].complete, 2);

  // The refresh replaces open tasks only, paid on the advertisement's report.
  m.RefreshWeekly();
  EXPECT_EQ(profile.CurrentWeeklyTaks()[0].complete, 2);
  // A reached but uncollected task counts as earned, so the refresh leaves it. Only the third slot
  // was still open and gets a new task.
  EXPECT_EQ(profile.CurrentWeeklyTaks()[1].complete, 1);
  EXPECT_EQ(profile.CurrentWeeklyTaks()[2].type, AT::PickUpShield1) << "a kind not in the week yet";
  // Together with the refresh above this makes three on the same day.
  for (int i = 0; i < 2; ++i) m.RefreshWeekly();
  EXPECT_TRUE(m.BeginRefresh()) << "three paid refreshes: this press still pays";
  EXPECT_FALSE(m.WeeklyRefreshOffered()) << "and retires the button for the day";
  now = monday + days{4};
  EXPECT_TRUE(m.WeeklyRefreshOffered()) << "the stored date is only that day";

  // The next Monday: a new week, last week's reached reward is paid, not lost.
  now = monday + days{7} + hours{1};
  m.EnsureWeeklySet();
  // Scores1 was reached with 1200 of 1000 and never collected. Its two gems are paid as the new
  // week replaces the old one; the box reward was already collected on Thursday.
  EXPECT_EQ(profile.amountOfKeys(), gems + 2);
  EXPECT_EQ(profile.CurrentWeeklyTaks().size(), 3u);
  for (const Achieves& a : profile.CurrentWeeklyTaks()) EXPECT_EQ(a.complete, 0);
}

TEST_F(AchievementTable, AFailedWriteKeepsTheFileThatWasThere) {
  Folder dir;
  m.store().path = (dir.path / "Achievements").string();
  m.store().key = std::string(32, 'z');
  m.store().achievementArray = {Record(AT::knight, 500, false)};
  m.store().achievementIds = {"knight"};
  // Puts a good file on disk with progress 0, the state each failed write below must leave
  // readable.
  ASSERT_TRUE(m.SaveFile());
  profile_test::FailingOps ops;
  m.store().ops = &ops;
  for (auto step : {profile_test::FailingOps::Step::Write, profile_test::FailingOps::Step::Sync,
                    profile_test::FailingOps::Step::Rename}) {
    ops.failAt = step;
    // One failure for each pass, and it must be enough to make that save report false.
    ops.failuresLeft = 1;
    // Progress still counts in memory, 100 more on each pass, while the file stays at 0.
    m.DidAchivements(AT::knight, 100);
    EXPECT_FALSE(m.SaveFile()) << "a write that is not durable is not reported as done";
    AchievementStore before = ReadBack();
    ASSERT_EQ(before.achievementArray.size(), 1u);
    EXPECT_EQ(before.achievementArray[0].currentGoal, 0.0f) << "the last good file is untouched";
  }
  // Back to the normal file operations before the last save, which must now succeed with the same
  // store.
  m.store().ops = nullptr;
  EXPECT_TRUE(m.SaveFile());
}

TEST_F(AchievementTable, WithAWriterTheFrameOnlyPostsTheSaveAndTheNewestTableLands) {
  Folder dir;
  engine::BackgroundWriter writer;
  m.store().path = (dir.path / "Achievements").string();
  m.store().key = std::string(32, 'z');
  m.store().achievementArray = {Record(AT::knight, 500, false)};
  m.store().achievementIds = {"knight"};
  // The store only points to the writer, which is owned by this test. From here on a save is
  // queued instead of done on the spot.
  m.store().writer = &writer;
  m.DidAchivements(AT::knight, 100);
  // False does not mean an error here: the result is true only once the table is on disk.
  EXPECT_FALSE(m.SaveFile()) << "posted, not yet durable";
  m.DidAchivements(AT::knight, 50);
  m.SaveFile();
  // Waits for the queued work; without it the file could still be missing or hold the first table
  // when it is read back.
  writer.Flush();
  AchievementStore after = ReadBack();
  ASSERT_EQ(after.achievementArray.size(), 1u);
  // 100 + 50: the second save carries the later table, so its content must be what remains in the
  // file.
  EXPECT_EQ(after.achievementArray[0].currentGoal, 150.0f) << "the table as it was at the last save";
}
