// The weekly ranking's records, the best-run list, the week's time left and
// the ranking screen's wait for a list that never comes.
#include "../ui/PlayFixture.h"
#include "services/TopRunData.h"
#include "services/TopRunManager.h"
#include "ui/RankScreen.h"

#include <regex>

using namespace std::chrono;
using namespace ui_test;

TEST(TopRunRecords, TextFormsRoundTripAndShortOrPartialInputKeepsWhatWasThere) {
  // The comma in the name is deliberate: commas also separate the fields, so the round trip holds
  // only if one inside a name does not split it.
  TopRun run{"Ann, the 2nd", 4, 12345, "DE"};
  TopRun back;
  back.FromString(run.ToString());
  EXPECT_EQ(back, run);
  TopRun kept = run;
  kept.FromString("Bob,1,99");
  EXPECT_EQ(kept, run) << "fewer than four fields";
  EXPECT_EQ(TopRunListAdapter::FromString(TopRunListAdapter::ToString({run, run})).size(), 2u);
  EXPECT_TRUE(TopRunListAdapter::FromString("").empty());

  TopRunData data = TopRunData::Fresh();
  // Six digits follow the word, and neither the first nor the fifth may be zero: Player123410
  // matches, Player012310 does not.
  EXPECT_TRUE(std::regex_match(data.playerName, std::regex("Player[1-9][0-9]{3}[1-9][0-9]"))) << data.playerName;
  EXPECT_EQ(data.country, "NOTSET");
  EXPECT_TRUE(data.FromJson(R"({"country": "FR", "hasGoldMedal": 2})"));
  EXPECT_EQ(data.country, "FR");
  EXPECT_EQ(data.hasGoldMedal, 2);
  EXPECT_EQ(data.weekstring, "201822") << "members not present stay";
  TopRunData before = data;
  // The closing brace is missing. A text that fails to parse must change no member, so the
  // readable country in it must not get through either.
  EXPECT_FALSE(data.FromJson(R"({"country": "IT")"));
  EXPECT_EQ(data, before);
}

TEST(TopRunRecords, CellsShowTheMedalOfTheRankAndOnlyAValidCountryNamesAFlag) {
  for (auto [rank, sprite] : std::vector<std::pair<int, std::string>>{
           {1, "icon_gold"}, {3, "icon_gold"}, {4, "icon_silver"}, {10, "icon_silver"}, {11, "icon_bronze"}})
    EXPECT_EQ(TopRunCells::RankSprite(rank), sprite) << rank;
  EXPECT_EQ(TopRunCells::CountrySprite("DE"), "DE@2x");
  // Each value breaks the two-capital-letters form in its own way. In UTF-8 the last one is two
  // bytes long, so a check of the length alone would let it pass.
  for (const char* bad : {"", "D", "de", "DEU", "NOTSET", "../x", "D1", "Ü"})
    EXPECT_EQ(TopRunCells::CountrySprite(bad), "") << bad;
}

TEST(TopRunRecords, TheWeekEndsOnMondayAndItsTimeLeftIsHoursMinutesSeconds) {
  struct Case {
    sys_seconds now;
    const char* left;
    const char* week;
  };
  // Wednesday noon leaves 12 hours of that day and four full days, 108 in all, and Monday midnight
  // already starts a new week with 168. The week belongs to the ISO year, not the calendar year: 1
  // January 2027 is still week 53 of 2026, and 30 December 2024 is week 1 of 2025.
  for (Case c : {Case{sys_days{2026y / 3 / 11} + hours(12), "108:00:00 LEFT", "202611"},
                 Case{sys_days{2026y / 3 / 15} + hours(23) + minutes(59) + seconds(59), "0:00:01 LEFT", "202611"},
                 Case{sys_days{2026y / 3 / 16}, "168:00:00 LEFT", "202612"},
                 Case{sys_days{2026y / 1 / 1} + minutes(5), "95:55:00 LEFT", "202601"},
                 Case{sys_days{2027y / 1 / 1}, "72:00:00 LEFT", "202653"},
                 Case{sys_days{2024y / 12 / 30}, "168:00:00 LEFT", "202501"}}) {
    EXPECT_EQ(DateManager::TopRunRemainTimeToString(c.now, " LEFT"), c.left);
    EXPECT_EQ(TopRunManager::WeekString(c.now), c.week);
  }
}

TEST_F(PlayFixture, TheBestRunsOfTheWeekAreKeptAndANewWeekStartsEmpty) {
  sys_seconds clock = sys_days{2026y / 3 / 11};
  // The clock is captured by reference, so adding seven days further down moves the profile's time
  // without setting the function again.
  profile().nowUtc = [&clock] { return clock; };
  // Scores run from 100 to 1200 in rising order; only ten are kept, so 100 and 200 drop out and
  // 300 is last.
  for (int score = 1; score <= 12; ++score) TopRunManager::Instance().PushScore(score * 100);
  auto runs = TopRunManager::Instance().BestRunsOfTheWeek();
  ASSERT_EQ(runs.size(), 10u);
  EXPECT_EQ(runs.front().highestScore, 1200);
  EXPECT_EQ(runs.front().rank, 1);
  EXPECT_EQ(runs.back().highestScore, 300);
  EXPECT_EQ(runs.back().rank, 10);
  EXPECT_EQ(profile().weeklyHighestScore(), 1200);
  clock += days(7);
  EXPECT_TRUE(TopRunManager::Instance().BestRunsOfTheWeek().empty());
  EXPECT_EQ(profile().weeklyHighestScore(), 0);
}

TEST_F(PlayFixture, TheRankingScreenWaits30SecondsForItsListThenSaysItCannotBeReached) {
  TopRunManager::Instance().PushScore(4321);
  ASSERT_TRUE(Tap("FrontUI", "RankButton"));
  EXPECT_EQ(Top(), "RankScreen");
  EXPECT_EQ(Popup(), "RankLoadingPopup");
  auto* rank = ui->GetScreen<RankScreen>("RankScreen");
  Seconds(29.0);
  EXPECT_EQ(Popup(), "RankLoadingPopup");
  // This brings the wait to 30.1 seconds, just past the limit that 29 seconds stayed under; the
  // popup closes without a tap.
  Seconds(1.1);
  EXPECT_EQ(Popup(), "");
  EXPECT_EQ(rank->state(), RankScreen::PullListResult::NetError);
  ui->BackToPrevious();
  EXPECT_EQ(Top(), "FrontUI");
}
