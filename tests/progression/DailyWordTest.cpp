// The daily word against a real server on the loopback address: what a
// genuine answer does, what every bad one does not, that a frame never waits
// for the network, and the throttle. Then the word's rules in the profile:
// letters, the single payout and the streak across the turn of the year.
#include "DailyWordServer.h"
#include "TestEngine.h"
#include "engine/Log.h"
#include "profile/PlayerInfo.h"
#include "progression/DailyLetterPickupManager.h"
#include "progression/DailyWord.h"
#include "progression/DailyWordAnswer.h"
#include "progression/DailyWordSettings.h"
#include "ui/UIScreenController.h"

#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <thread>

using dailyword::DailyWordServer;
using namespace std::chrono;

namespace {

// Exactly 42 characters, the length the settings check demands.
constexpr const char* kSecret = "0123456789abcdefghijABCDEFGHIJ0123456789xy";

struct DailyWordNet : ::testing::Test {
  engine::Engine e{testing_support::TestOptions()};
  DailyWordServer server{[] {
    DailyWordServer::Options o;
    o.secret = kSecret;
    o.word = "TRAIN";
    o.lifetimeSeconds = 3600;
    o.maxRequests = 50;
    // The delay lies between the two timeouts used with it: longer than the 1000 ms set in SetUp,
    // so the request is given up, and shorter than the 5000 ms set later, so the answer is taken.
    o.slowSeconds = 1.5;
    return o;
  }()};
  DailyWord* daily = nullptr;
  Timestamp clock = sys_days{2026y / 3 / 10} + hours(9);

  void SetUp() override {
    ASSERT_TRUE(server.Start());
    // The profile reads its time from this member, so a test can pass the throttle or let a word
    // expire without waiting. The lambda holds a pointer to the fixture and must not be called
    // after it is gone.
    PlayerInfo::Instance().nowUtc = [this] { return clock; };
    // The word already in place. Tests of failed downloads check that it is still there.
    PlayerInfo::Instance().InitDailyWord("SNOW", 600);
    daily = e.scene().CreateObject("DailyWord")->AddComponent<DailyWord>();
    // The settings must be in place before the first frame, because Start sends the first post
    // from them.
    daily->settings = dailyword::Settings{"http://127.0.0.1:" + std::to_string(server.port()) + "/dailyquests", kSecret};
    daily->timeoutMs = 1000;
  }
  // Frames until the post has ended; the longest frame, in seconds.
  double RunUntilAnswered(double seconds = 5.0) {
    double worst = 0.0;
    e.Frame(1.0 / 60.0);  // Start sends the first post
    // This limit runs on real time, unlike the profile's hand-set clock, so a request that never
    // ends cannot hang the test.
    auto until = steady_clock::now() + duration<double>(seconds);
    while (daily->requestInFlight() && steady_clock::now() < until) {
      auto t0 = steady_clock::now();
      e.Frame(1.0 / 60.0);
      // Only the frame is timed. The sleep below falls outside the measured span, so the result
      // shows whether a frame waited for the network.
      worst = std::max(worst, duration<double>(steady_clock::now() - t0).count());
      std::this_thread::sleep_for(milliseconds(2));
    }
    return worst;
  }
};

}  // namespace

TEST_F(DailyWordNet, AGenuineAnswerBecomesTheWord) {
  RunUntilAnswered();
  EXPECT_EQ(PlayerInfo::Instance().dailyWord(), "TRAIN");
  // The remaining time can be compared exactly because the hand-set clock does not move during the
  // download.
  EXPECT_EQ(PlayerInfo::Instance().dailyWordTimeLeft(), 3600.0);
  EXPECT_TRUE(std::regex_match(server.lastKey(), std::regex("[A-Z]{4}[0-9]{1,3}[A-Z]{2}"))) << server.lastKey();
  EXPECT_EQ(DailyLetterPickupManager::Instance().letter, 'T') << "the first letter is on offer";
}

TEST_F(DailyWordNet, AnAnswerThatIsNotGenuineChangesNothingAndIsLoggedOnce) {
  using M = DailyWordServer::Mode;
  for (M mode : {M::ChangedField, M::WrongKey, M::Short, M::BadWord, M::BadLifetime, M::Huge}) {
    SCOPED_TRACE(static_cast<int>(mode));
    server.mode = mode;
    engine::LogCapture log;
    // One second past the 120 second throttle, so that each mode gets a request of its own.
    clock += seconds(121);
    daily->DownloadDaily();
    RunUntilAnswered();
    // By the fifth round 605 seconds have passed, more than the 600 SNOW was given. Even an
    // expired word stays until a genuine answer replaces it.
    EXPECT_EQ(PlayerInfo::Instance().dailyWord(), "SNOW");
    int lines = 0;
    for (const auto& entry : log.Entries()) lines += entry.message.find("daily word was not updated") != std::string::npos;
    EXPECT_EQ(lines, 1);
    EXPECT_FALSE(log.Contains(kSecret));
    if (mode == M::Huge) {
      EXPECT_NE(daily->lastProblem().find("longer than"), std::string::npos) << "cut off, not read";
    }
  }
}

TEST_F(DailyWordNet, ASlowServerNeverHoldsAFrameAndTimesOut) {
  server.mode = DailyWordServer::Mode::Slow;
  double worst = RunUntilAnswered();
  // A frame that waited for the answer would last about as long as the one second timeout, far
  // above this bound.
  EXPECT_LT(worst, 0.1);
  EXPECT_FALSE(daily->requestInFlight());
  EXPECT_EQ(PlayerInfo::Instance().dailyWord(), "SNOW") << "gave up at the timeout";
  // The first letter is left out so that both "Timeout" and "timeout" match.
  EXPECT_NE(daily->lastProblem().find("imeout"), std::string::npos) << daily->lastProblem();
  // Within its timeout the slow answer is taken, still without a long frame.
  daily->timeoutMs = 5000;
  clock += seconds(121);
  daily->DownloadDaily();
  EXPECT_LT(RunUntilAnswered(), 0.1);
  EXPECT_EQ(PlayerInfo::Instance().dailyWord(), "TRAIN");
}

TEST_F(DailyWordNet, TwoDownloadsWithin120SecondsSendOneRequestEvenAfterAFailure) {
  server.mode = DailyWordServer::Mode::Short;
  RunUntilAnswered();
  EXPECT_EQ(daily->requestsSent(), 1);
  server.mode = DailyWordServer::Mode::Genuine;
  clock += seconds(119);
  daily->DownloadDaily();
  // The automatic download is held to the same throttle as the direct call. Both come 119 seconds
  // after the failed post and send nothing; two seconds more make 121, and the next call goes out.
  daily->AutoDownLoad("FrontUI");
  EXPECT_EQ(daily->requestsSent(), 1);
  clock += seconds(2);
  daily->DownloadDaily();
  RunUntilAnswered();
  EXPECT_EQ(daily->requestsSent(), 2);
  // The server's own count must agree with the game's, so no request left uncounted.
  EXPECT_EQ(server.requests(), 2);
  EXPECT_EQ(PlayerInfo::Instance().dailyWord(), "TRAIN");
}

// Away while the word ran out (the day turned), the app asks for the day's
// word on its return; a return with time left asks nothing.
TEST_F(DailyWordNet, AWordThatRanOutWhileAwayIsFetchedOnTheReturn) {
  RunUntilAnswered();
  ASSERT_EQ(daily->requestsSent(), 1);
  // Half of the word's 3600 seconds remain. The throttle has long passed by now, so it is the time
  // left that holds the request back.
  clock += minutes(30);
  UIScreenController::OnApplicationResumed().Raise();
  EXPECT_EQ(daily->requestsSent(), 1);
  clock += hours(20);
  ASSERT_LE(PlayerInfo::Instance().dailyWordTimeLeft(), 0.0);
  UIScreenController::OnApplicationResumed().Raise();
  // The request is counted as soon as the event returns, before another frame has run.
  EXPECT_EQ(daily->requestsSent(), 2);
  RunUntilAnswered();
  EXPECT_EQ(PlayerInfo::Instance().dailyWordTimeLeft(), 3600.0);
  EXPECT_EQ(DailyLetterPickupManager::Instance().letter, 'T');
}

TEST_F(DailyWordNet, APlainHttpAddressOffThisMachineIsNeverAsked) {
  // The address is changed after setup and still refused, so it is checked when the post is about
  // to be sent. Nothing goes in flight, and the reason is kept in lastProblem.
  daily->settings->endpoint = "http://daily.example.org/dailyquests";
  RunUntilAnswered();
  EXPECT_EQ(daily->requestsSent(), 0);
  EXPECT_NE(daily->lastProblem().find("https"), std::string::npos) << daily->lastProblem();
}

TEST(DailyWordSettings, OnlyHttpsLeavesThisMachine) {
  struct Case {
    const char* url;
    bool ok;
  };
  for (Case c : {Case{"https://daily.example.org/dailyquests", true}, Case{"http://127.0.0.1:47017/dailyquests", true},
                 Case{"http://localhost:8080/q", true}, Case{"http://[::1]:8080/q", true},
                 Case{"http://daily.example.org/dailyquests", false}, Case{"http://127.0.0.1.example.org/q", false},
                 Case{"http://10.0.0.1/q", false}, Case{"ftp://127.0.0.1/q", false}, Case{"not an address", false}}) {
    EXPECT_EQ(dailyword::EndpointProblem(c.url).empty(), c.ok) << c.url;
  }
}

TEST(DailyWordSettings, TheSecretMustBe42CharactersAndIsNeverQuoted) {
  auto problems = dailyword::Settings::Check(R"({"endpoint": "https://x.example/q", "secret": "short-secret"})");
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].find("short-secret"), std::string::npos);
  EXPECT_TRUE(dailyword::Settings::Check(std::string(R"({"endpoint": "https://x.example/q", "secret": ")") + kSecret +
                                         "\"}")
                  .empty());
  // Two problems are reported together: the endpoint is missing and the secret is not text.
  EXPECT_EQ(dailyword::Settings::Check(R"({"secret": 5})").size(), 2u);
}

namespace {

// A profile on a hand-set clock with the shipped reward table linked.
struct DailyWordRules : ::testing::Test {
  engine::Engine e{testing_support::TestOptions()};
  Timestamp clock = sys_days{2026y / 3 / 10};
  PlayerInfo& profile = PlayerInfo::Instance();
  void SetUp() override {
    profile.nowUtc = [this] { return clock; };
    // Without settings the component has no server to ask, so the words in these tests come from
    // InitDailyWord alone.
    e.scene().CreateObject("DailyWord")->AddComponent<DailyWord>()->settings.reset();
  }
  // A word that expires at the end of `day`, collected whole.
  void Complete(sys_days day, const std::string& word) {
    clock = day + hours(1);
    // The clock stands at 01:00 and the word lasts 22 hours, so it expires at 23:00 on the same
    // day.
    profile.InitDailyWord(word, 22 * 3600);
    for (char c : word) profile.PickedupLetter(c);
  }
};

}  // namespace

TEST_F(DailyWordRules, ARepeatedLetterIsCollectedAsOftenAsItOccursAndTheWordPaysOnce) {
  profile.SetAmountOfCoins(0);
  profile.InitDailyWord("ROBOT", 3600);
  // After R, O and B the first gap in ROBOT is its fourth letter. One O fills one place, so the
  // word needs a second O and then T.
  for (char c : std::string("ROB")) profile.PickedupLetter(c);
  EXPECT_EQ(profile.GetNewDailyLetter(), 'O') << "the second O is still missing";
  profile.PickedupLetter('O');
  EXPECT_FALSE(profile.isDailyWordComplete());
  profile.PickedupLetter('T');
  EXPECT_TRUE(profile.isDailyWordComplete());
  EXPECT_EQ(profile.amountOfCoins(), 500) << "the first day's reward";
  profile.PickedupLetter('T');
  profile.PickedupLetter('O');
  EXPECT_EQ(profile.amountOfCoins(), 500) << "paid once";
  // A null character means that no letter is left to offer.
  EXPECT_EQ(profile.GetNewDailyLetter(), '\0');
}

// Consecutive days must count as such whatever their day numbers. 31 December 2024 is day 366 and
// is followed by day 1, while 30 December 2024 is day 365 and is not the last of its year.
// Treating 365 as the end of every year would turn that missed day into a streak.
TEST_F(DailyWordRules, TheStreakCountsDaysAcrossTheTurnOfTheYear) {
  struct Case {
    sys_days first, second;
    int inRow;
    int coinsPaid;  // the second day's reward
  };
  for (Case c : {Case{2024y / 12 / 31, 2025y / 1 / 1, 2, 1000},   // after a leap year's day 366
                 Case{2025y / 12 / 31, 2026y / 1 / 1, 2, 1000},   // after day 365
                 Case{2024y / 12 / 30, 2025y / 1 / 1, 1, 500},    // a day missed: day 365 of a leap year
                 Case{2024y / 2 / 28, 2024y / 2 / 29, 2, 1000},
                 Case{2024y / 2 / 28, 2024y / 3 / 1, 1, 500}}) {
    SCOPED_TRACE(std::to_string(int(year_month_day(c.second).year())) + "-" +
                 std::to_string(unsigned(year_month_day(c.second).month())) + "-" +
                 std::to_string(unsigned(year_month_day(c.second).day())));
    // Each case starts from a new profile, so that no streak carries over from the case before.
    profile.InitNew();
    profile.SetAmountOfCoins(0);
    Complete(c.first, "AB");
    // The coins are noted between the two words, so the difference is the second reward alone:
    // 1000 for two days in a row, not the 1500 of both together.
    int coins = profile.amountOfCoins();
    Complete(c.second, "CD");
    EXPECT_EQ(profile.dailyWordInRow(), c.inRow);
    EXPECT_EQ(profile.amountOfCoins() - coins, c.coinsPaid);
  }
}

TEST(DailyWordAnswer, EveryFieldTheGameUsesIsCheckedBeforeUse) {
  const std::string key = "ABCD123EF";
  auto answer = [&](const std::string& word, const std::string& life) {
    // The answer is hashed over whatever word and lifetime are given. A bad value therefore
    // arrives with a matching hash, and its refusal comes from the check of the field itself.
    return dailyword::MakeAnswer({"20260310", word, "7", "", "a", "b", "c", "d", "e", life}, key, kSecret);
  };
  struct Case {
    std::string text;
    bool ok;
  };
  // The rows mark the limits: a word has 1 to 31 capital letters, and a lifetime runs from 1 to
  // 604800 seconds, which is seven days. The last text has nine fields where a full answer has
  // ten.
  for (const Case& c : std::vector<Case>{{answer("RUNNER", "86400"), true},
                                         {answer("R", "1"), true},
                                         {answer(std::string(31, 'Q'), "604800"), true},
                                         {answer(std::string(32, 'Q'), "3600"), false},
                                         {answer("", "3600"), false},
                                         {answer("Runner", "3600"), false},
                                         {answer("RUNNER", "0"), false},
                                         {answer("RUNNER", "604801"), false},
                                         {answer("RUNNER", "-5"), false},
                                         {answer("RUNNER", "12a"), false},
                                         {answer("RUNNER", ""), false},
                                         {"1;RUNNER;2;3;4;5;6;7;8", false}}) {
    EXPECT_EQ(dailyword::ReadAnswer(c.text, key, kSecret).ok, c.ok) << c.text;
  }
  // The hash is compared without regard to case; another key or secret fails it.
  std::string genuine = answer("RUNNER", "86400");
  std::string shouted = genuine;
  size_t hashAt = 0;
  // The hash is the fourth field, so skipping three semicolons leaves hashAt on its first
  // character. Only that field is raised to capitals; the rest of the answer stays as it was.
  for (int i = 0; i < 3; ++i) hashAt = shouted.find(';', hashAt) + 1;
  for (size_t i = hashAt; i < shouted.size() && shouted[i] != ';'; ++i)
    if (shouted[i] >= 'a' && shouted[i] <= 'f') shouted[i] = static_cast<char>(shouted[i] - 'a' + 'A');
  EXPECT_TRUE(dailyword::ReadAnswer(shouted, key, kSecret).ok);
  // The key differs in a single digit, 124 for 123. The secret tried next has the right length, so
  // it fails by its content.
  EXPECT_FALSE(dailyword::ReadAnswer(genuine, "ABCD124EF", kSecret).ok);
  EXPECT_FALSE(dailyword::ReadAnswer(genuine, key, std::string(42, 'x')).ok);
}
