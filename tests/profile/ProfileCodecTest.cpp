// The profile's payload: its exact bytes, a lossless round trip, the defaults
// of absent keys, and what happens to values that cannot be read.
#include "profile/ProfileCodec.h"
#include "profile/ProfileTestSupport.h"
#include "profile/Torvi/Common/FileUtil.h"

#include "engine/Log.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

using ProfileCodec::Bytes;
using ProfileCodec::Decoded;
using profile_test::Utc;

namespace {

// An encoder written apart from the game's, so the golden test does not just
// compare the code with itself.
struct Golden {
  // The payload so far; both methods only append, so the order of calls is the order on disk.
  Bytes b;
  // Writes four bytes, least significant first. Going through uint32_t keeps the shift well
  // defined for negative numbers: -1 becomes FF FF FF FF.
  void Int(int32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
  }
  // Writes the length and then the raw bytes. The length goes out seven bits at a time, lowest
  // first, with the top bit set while more follow: 127 is the single byte 7F, 128 is 80 01. It
  // counts bytes, not characters, and an empty string is a single 00.
  void Str(const std::string& s) {
    size_t n = s.size();
    while (n >= 0x80) {
      b.push_back(static_cast<uint8_t>((n & 0x7F) | 0x80));
      n >>= 7;
    }
    b.push_back(static_cast<uint8_t>(n));
    b.insert(b.end(), s.begin(), s.end());
  }
};

// Zeros(3) gives "0,0,0"; zero or less gives an empty string.
std::string Zeros(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += i ? ",0" : "0";
  return s;
}

// Builds a payload from a value table and the two power-up tables.
Bytes PayloadOf(const std::vector<std::pair<std::string, std::string>>& values,
                const std::vector<std::pair<std::string, int>>& amounts = {},
                const std::vector<std::pair<std::string, int>>& tiers = {}, int version = 1) {
  // Rows go out exactly as given, with no sorting, no check for repeated keys and no defaults
  // added. That lets a test write a key in another case, or one the game does not know.
  Golden g;
  g.Int(version);
  g.Int(static_cast<int32_t>(values.size()));
  for (const auto& [k, v] : values) {
    g.Str(k);
    g.Str(v);
  }
  // Amounts must come before tiers, because nothing in the payload labels the two tables. An empty
  // table still writes its count of 0; without it the reader would run out of bytes.
  for (const auto* table : {&amounts, &tiers}) {
    g.Int(static_cast<int32_t>(table->size()));
    for (const auto& [k, v] : *table) {
      g.Str(k);
      g.Int(v);
    }
  }
  return g.b;
}

// One fixed load time, so that defaults counted from "now" can be compared exactly.
const Timestamp kNow = Utc(2024, 3, 1, 12, 0, 0);

// Uses EXPECT because ASSERT cannot return from a function that gives back a value. After a failed
// decode the caller still gets a state, so its own checks may fail as well; the first message
// carries the reason.
ProfileState DecodeOk(const Bytes& payload) {
  Decoded d = ProfileCodec::Decode(payload, kNow);
  EXPECT_EQ(d.status, Decoded::Status::Ok) << d.problem;
  return d.state;
}

// A saved profile's value table as raw rows, by name.
std::map<std::string, std::string> SavedValues(const Bytes& saved) {
  // The reader moves forward as it is used, so the version has to be taken before the value table.
  // The two power-up tables behind it are left unread.
  Torvi::Common::ByteReader r(saved);
  EXPECT_EQ(r.ReadInt32(), 1);
  auto values = Torvi::Common::FileUtil::ReadStringStringDictionary(r);
  EXPECT_TRUE(values);
  // Guards the dereference below. With an empty map the callers' lookups give "", which then fails
  // against the text they expect.
  if (!values) return {};
  return {values->begin(), values->end()};
}

// Loaded and saved once more, a save comes out the same: nothing doubled or dropped.
void ExpectASecondRoundChangesNothing(const Bytes& saved) {
  // Compares whole payloads, so it also notices a change in row order or in a power-up table. The
  // ASSERT leaves only this helper, not the test that called it.
  Decoded again = ProfileCodec::Decode(saved, kNow);
  ASSERT_EQ(again.status, Decoded::Status::Ok);
  EXPECT_EQ(ProfileCodec::Encode(again.state), saved);
}

}  // namespace

TEST(ProfileCodec, GoldenBytesOfASmallProfile) {
  ProfileState s = ProfileState::New(kNow);
  // The values set here differ from a new profile's. The two long strings sit on either side of
  // the point where a length needs a second byte, and the player name is pinned so that the
  // TopRunData text below can be spelled out in full.
  s.amountOfCoins = 250;
  s.dailyWord = std::string(127, 'd');
  s.lastVersionRated = std::string(128, 'v');
  s.topRunData.playerName = "Player123456";

  // The rows stand in the order Encode has to write them, since the comparison is byte for byte.
  // The times follow from kNow: the daily interstitial expires 24 hours later (03/02/2024
  // 12:00:00) and the hourly one after one hour (13:00:00). There is no CurrentMissionSetProgress
  // row, because a new profile has no mission set (-1). A new field in the save needs its row here
  // and a higher row count at the end of the test.
  const std::vector<std::pair<std::string, std::string>> values = {
      {"AmountOfCoins", "250"},
      {"HighestScore", "0"},
      {"DailyWord", std::string(127, 'd')},
      {"DailyWordUnlockMask", "0"},
      {"DailyWordExpireTime", "03/01/2024 12:00:00"},
      {"DailyWordPayedOut", "False"},
      {"CurrentCharacter", "0"},
      {"CurrentMissionSet", "-1"},
      {"AmountOfMysteryBoxesOpened", "0"},
      {"AmountOfSuperMysteryBoxesOpened", "0"},
      {"HasFirstMBKey", "False"},
      {"HasFirstSMBKey", "False"},
      {"TutorialCompleted", "False"},
      {"PendingTopRunList", ""},
      {"TopRunData", R"({"country":"NOTSET","hasBronzeMedal":0,"hasGoldMedal":0,"hasSliverMedal":0,)"
                     R"("playerName":"Player123456","weekstring":"201822"})"},
      {"DoubleCoins", "False"},
      {"NumberOfRunsSinceLastGuideline", "0"},
      {"HasShownHoverboardPopup", "False"},
      {"WeeklyHighestScore", "0"},
      {"HasShownHoverboardCustomizationPopup", "False"},
      {"HasShownTurboHeadstartIntroductionPopup", "False"},
      {"ShouldShowHoverboardPopup", "False"},
      {"ShouldShowDuelsBreadcrumb", "True"},
      {"HasShownMission1Popup", "False"},
      {"ShouldShowMission1Popup", "False"},
      {"ShouldShownPlayerMenuPopup", "False"},
      {"HasShownPlayerMenuPopup", "False"},
      {"HasShownMission2Popup", "False"},
      {"ShouldShowMission2Popup", "False"},
      {"HasShownKeysPopup", "False"},
      {"CollectedCharacterTokens", Zeros(14)},
      {"AchievementProgress", Zeros(41)},
      {"DailyWordInRow", "0"},
      {"DailyWordLastPayoutDayOfYear", "0"},
      {"MissionCompletedSum", "0"},
      {"HasHoverboardsBeenSeen", ""},
      {"UnlockedHoverboardTypes", ""},
      {"CurrentHoverboard", "normal"},
      {"PreviousHoverboard", "normal"},
      {"BreadCrumbsShownOnFrontPage", "0"},
      {"UnreportedGames", "0"},
      {"UnreportedGamesTimestamp", "0"},
      {"HasCharacterBeenSeen", ""},
      {"NeverAskForRating", "False"},
      {"LastVersionRated", std::string(128, 'v')},
      {"AmountOfKeys", "5"},
      {"LastPlayDate", ""},
      {"CharacterThemesUnlocked", ""},
      {"CharacterLastSelectedThemes", ""},
      {"CharacterThemesSeen", ""},
      {"PendingRewards", ""},
      {"WeeklyTasks", ""},
      {"DoubleSkills", ""},
      {"RemoteNotificationsEnabled", "True"},
      {"LastEventID", "0"},
      {"LastEventItemID", ""},
      {"DailyInterstitialExpireTime", "03/02/2024 12:00:00"},
      {"HourlyInterstitialExpireTime", "03/01/2024 13:00:00"},
      {"NumberOfInterstitialsPerDay", "0"},
      {"NumberOfInterstitialsPerHour", "0"},
      {"IsSaveMePopupEnabled", "False"},
      {"NumberOfRuns", "0"},
      {"LastCharacterSentToServer", "0"},
      {"LastCharacterThemeSentToServer", "0"},
      {"FirstRain", "True"},
      {"FirstInstallDate", "01/01/0001 00:00:00"},
      {"LastShowWatchVideoPopupDate", "01/01/0001 00:00:00"},
      {"Stats", ""},
      {"HoverboardCustomizationData", ""},
      {"AmountOfMiniMysteryBoxesOpened", "0"},
      {"SaveCounter", "0"},
  };
  // A new profile already holds every one of these keys, also those at 0, and starts with 3
  // helmets.
  Bytes expected = PayloadOf(values, {{"headstart2000", 0}, {"chest", 0}, {"helmet", 3}, {"scorebooster", 0}},
                             {{"doubleMultiplier", 0}, {"coinmagnet", 0}, {"shield", 0}, {"sprint", 0},
                              {"ChargeEnergy", 0}});
  Bytes actual = ProfileCodec::Encode(s);
  // Checked first and fatal, so a missing or extra row shows up as a difference in size and not as
  // a dump of two long byte arrays.
  ASSERT_EQ(actual.size(), expected.size());
  EXPECT_EQ(actual, expected);

  // The two length encodings either side of the 7-bit boundary, byte by byte.
  auto contains = [&](const Bytes& needle) {
    return std::search(actual.begin(), actual.end(), needle.begin(), needle.end()) != actual.end();
  };
  // 09 is the length of the key "DailyWord" and 7F the length of its value, 127, still in one
  // byte. The first 'd' shows that the text starts right behind it.
  Bytes word = {0x09, 'D', 'a', 'i', 'l', 'y', 'W', 'o', 'r', 'd', 0x7F, 'd'};
  // The end of the key "LastVersionRated", then 128 in two bytes: 80 carries seven zero bits and
  // the mark that more follows, 01 adds 1 * 128.
  Bytes rated = {'R', 'a', 't', 'e', 'd', 0x80, 0x01, 'v'};
  EXPECT_TRUE(contains(word));
  EXPECT_TRUE(contains(rated));
  // Version 1, then 71 value rows, both with the lowest byte first.
  EXPECT_EQ(Bytes(actual.begin(), actual.begin() + 8), (Bytes{1, 0, 0, 0, 71, 0, 0, 0}));
}

TEST(ProfileCodec, AFullyPopulatedProfileSurvivesTheRoundTrip) {
  ProfileState s = profile_test::FullyPopulated();
  // Not 0, so a counter lost on the way cannot pass for a new profile's.
  s.saveCounter = 17;
  ProfileState back = DecodeOk(ProfileCodec::Encode(s));
  // These fields are compared one by one only so that a failure names the field; the comparison of
  // the whole state at the end covers the rest.
  EXPECT_EQ(back.weeklyTasks, s.weeklyTasks);
  EXPECT_EQ(back.doubleSkills, s.doubleSkills);
  EXPECT_EQ(back.pendingTopRun, s.pendingTopRun);
  EXPECT_EQ(back.topRunData, s.topRunData);
  EXPECT_EQ(back.pendingRewards, s.pendingRewards);
  EXPECT_EQ(back.helmetUserData, s.helmetUserData);
  EXPECT_EQ(back.characterThemesSeen, s.characterThemesSeen);
  EXPECT_TRUE(back == s) << "some other field changed on the way";
}

TEST(ProfileCodec, AbsentKeysTakeTheirDefaults) {
  // The smallest payload that is still complete: the version and three counts of 0, 16 bytes in
  // all.
  ProfileState s = DecodeOk(PayloadOf({}));
  EXPECT_EQ(s.amountOfKeys, 5);
  EXPECT_EQ(s.amountOfCoins, 0);
  EXPECT_EQ(s.currentTaskSet, -1);
  // Empty, which is not the same as a progress list of zeros.
  EXPECT_FALSE(s.currentTaskProgress.has_value());
  EXPECT_EQ(s.currentHelmet, Helmets::HelmType::normal);
  EXPECT_TRUE(s.firstRain);
  EXPECT_TRUE(s.remoteNotificationsEnabled);
  EXPECT_FALSE(s.shouldShowDuelsBreadcrumb);  // absent reads false, unlike a new profile
  // The three expiry times count from the time handed to Decode and not from the system clock:
  // now, a day later and an hour later.
  EXPECT_EQ(s.dailyWordExpireTime, kNow);
  EXPECT_EQ(s.dailyInterstitialsExpireTime, kNow + std::chrono::hours(24));
  EXPECT_EQ(s.hourlyInterstitialsExpireTime, kNow + std::chrono::hours(1));
  EXPECT_EQ(s.firstInstallDate, timestamp::kMinDate);
  // The payload's amounts table is empty, yet the 3 helmets of a new profile are there. Decode
  // lays the saved rows over a new profile's tables and does not replace the tables with them.
  EXPECT_EQ(s.upgradeAmounts.at(PropType::helmet), 3) << "keys created with the profile survive";
  EXPECT_EQ(s.upgradeTiers.size(), 5u);
  EXPECT_EQ(s.collectedCharacterTokens, std::vector<int>(14, 0));
  EXPECT_EQ(s.topRunData.country, "NOTSET");
  // Searching backwards from position 0 can match only at the start, so this tests the prefix. The
  // rest of the name is left open.
  EXPECT_EQ(s.topRunData.playerName.rfind("Player", 0), 0u);

  // The revive offer defaults to whether the tutorial was done.
  EXPECT_TRUE(DecodeOk(PayloadOf({{"TutorialCompleted", "true"}})).isSaveMePopupEnabled);
  // Progress without a mission set is not progress.
  EXPECT_FALSE(DecodeOk(PayloadOf({{"CurrentMissionSetProgress", "1,2,3"}})).currentTaskProgress.has_value());
}

TEST(ProfileCodec, ValuesAreReadTheWayTheyWereMeant) {
  // Six more than the 14 token slots. It has a name because the table below keeps only a pointer
  // to its characters, so the string has to live as long as the table.
  const std::string twentyZeros = Zeros(20);
  // Single values are forgiving. Negative coins and keys become 0, and so does a number too large
  // for 32 bits. "12abc" gives 0 and not 12, as the whole text has to be a number. Booleans ignore
  // case, and a word that is neither true nor false leaves the default, so FirstRain stays true.
  // Helmet names do heed case: "Frost" falls back to normal while "frost" is found. A date that
  // does not exist, such as 02/30, takes the default of its own field.
  struct Case {
    const char* key;
    const char* text;
    // Tests the decoded state. In the lists a bad entry costs only itself: from the characters
    // seen, ghost (unknown), maple (no boolean) and flint (no partner) drop out, leaving rowan and
    // ember. From the themes, "maple-1,x,3" becomes 1, 0, 3, "flint-2-3" is dropped for its second
    // dash, and "quarry-" is a character with an empty list. Stat names ignore case, and the empty
    // entry between two semicolons is passed over.
    std::function<bool(const ProfileState&)> holds;
  } cases[] = {
      {"AmountOfCoins", "-40", [](auto& s) { return s.amountOfCoins == 0; }},
      {"AmountOfKeys", "-1", [](auto& s) { return s.amountOfKeys == 0; }},
      {"AmountOfCoins", " +12 ", [](auto& s) { return s.amountOfCoins == 12; }},
      {"AmountOfCoins", "99999999999", [](auto& s) { return s.amountOfCoins == 0; }},
      {"HighestScore", "12abc", [](auto& s) { return s.highestScore == 0; }},
      {"TutorialCompleted", "TRUE", [](auto& s) { return s.tutorialCompleted; }},
      {"FirstRain", "no", [](auto& s) { return s.firstRain; }},
      {"CurrentHoverboard", "Frost", [](auto& s) { return s.currentHelmet == Helmets::HelmType::normal; }},
      {"CurrentHoverboard", "frost", [](auto& s) { return s.currentHelmet == Helmets::HelmType::frost; }},
      {"DailyWordExpireTime", "12/31/2023 23:59:59", [](auto& s) { return s.dailyWordExpireTime == Utc(2023, 12, 31, 23, 59, 59); }},
      // Only the one form, and only as UTC: no culture guessing, no local time.
      {"DailyWordExpireTime", "31/12/2023 23:59:59", [](auto& s) { return s.dailyWordExpireTime == kNow; }},
      {"DailyWordExpireTime", "02/30/2024 00:00:00", [](auto& s) { return s.dailyWordExpireTime == kNow; }},
      {"DailyWordExpireTime", "2023-12-31T23:59:59Z", [](auto& s) { return s.dailyWordExpireTime == kNow; }},
      {"FirstInstallDate", "02/29/2024 10:00:00", [](auto& s) { return s.firstInstallDate == Utc(2024, 2, 29, 10); }},
      {"FirstInstallDate", "02/29/2023 10:00:00", [](auto& s) { return s.firstInstallDate == timestamp::kMinDate; }},
      {"LastEventID", "-9000000000000", [](auto& s) { return s.lastEventID == -9'000'000'000'000; }},
      {"DailyWordUnlockMask", "-1", [](auto& s) { return s.dailyWordUnlockedMask.value() == -1; }},
      {"CollectedCharacterTokens", "4,5", [](auto& s) { return s.collectedCharacterTokens[1] == 5 && s.collectedCharacterTokens[2] == 0; }},
      {"CollectedCharacterTokens", twentyZeros.c_str(), [](auto& s) { return s.collectedCharacterTokens.size() == 14; }},
      {"HasCharacterBeenSeen", "rowan,True,ghost,True,maple,maybe,ember,False,flint",
       [](auto& s) { return s.charactersSeen == std::map<Characters::CharacterType, bool>{
                                {Characters::CharacterType::rowan, true}, {Characters::CharacterType::ember, false}}; }},
      {"CharacterThemesUnlocked", "maple-1,x,3;nobody-1;flint-2-3;quarry-",
       [](auto& s) { return s.characterThemesUnlocked == std::map<Characters::CharacterType, std::vector<int>>{
                                {Characters::CharacterType::maple, {1, 0, 3}}, {Characters::CharacterType::quarry, {}}}; }},
      {"Stats", "taskcompleted=4;;PickupPowerup=2", [](auto& s) { return s.stats[13] == 4 && s.stats[25] == 2; }},
  };
  for (const Case& c : cases) {
    // Each case gets a payload of its own, so a key that appears in several cases never meets
    // itself. DecodeOk adds the other half of the rule: none of these texts may make the profile
    // unusable.
    ProfileState s = DecodeOk(PayloadOf({{c.key, c.text}}));
    EXPECT_TRUE(c.holds(s)) << c.key << " = \"" << c.text << "\"";
  }
}

TEST(ProfileCodec, UnknownNamesAreSkippedWithAWarningNotTheWholeProfile) {
  engine::LogCapture capture;
  // Each list pairs an entry this build knows with one it does not, in either order, so a reader
  // that gave up at the first unknown name would lose the known one behind it.
  Decoded d = ProfileCodec::Decode(
      PayloadOf({{"AmountOfCoins", "900"},
                 {"Stats", "TaskCompleted=3;FlyingSaucers=2"},
                 {"WeeklyTasks", "NoSuchTask,1,0,d,0,gold,1,0;Scores1,100,50,Run,1,gold,20,0"},
                 {"DoubleSkills", "Teleport,True,x,True,y;Shield,True,s,True,r"},
                 {"PendingRewards", "Chest,coins,50,rowan,0,normal,None,doubleMultiplier,7,0,;"
                                    "Chest,diamonds,1,rowan,0,normal,None,doubleMultiplier,8,0,"},
                 {"CurrentHoverboard", "laserhat"},
                 {"SomeFutureKey", "whatever"}},
                {{"helmet", 4}, {"rocketboots", 2}}, {{"shield", 2}, {"jetski", 1}}),
      kNow);
  // Fatal, because the checks below index into lists that are filled only by a successful decode.
  ASSERT_EQ(d.status, Decoded::Status::Ok) << d.problem;
  EXPECT_EQ(d.state.amountOfCoins, 900);
  EXPECT_EQ(d.state.stats[static_cast<size_t>(Stat::TaskCompleted)], 3);
  ASSERT_EQ(d.state.weeklyTasks.size(), 1u);
  EXPECT_EQ(d.state.weeklyTasks[0].type, AchieveType::Scores1);
  ASSERT_EQ(d.state.doubleSkills.size(), 1u);
  ASSERT_EQ(d.state.pendingRewards.size(), 1u);
  // The two rewards differ in kind and in Uid. Finding 7 proves that the coins were kept and the
  // diamonds, with 8, were skipped.
  EXPECT_EQ(d.state.pendingRewards[0].Uid, 7);
  EXPECT_EQ(d.state.currentHelmet, Helmets::HelmType::normal);
  EXPECT_EQ(d.state.upgradeAmounts.at(PropType::helmet), 4);
  EXPECT_EQ(d.state.upgradeTiers.at(PropType::shield), 2);
  // One for each unknown name under a known key: FlyingSaucers, NoSuchTask, Teleport, diamonds,
  // laserhat, rocketboots and jetski. SomeFutureKey is not part of this tally.
  EXPECT_EQ(d.warnings.size(), 7u);
}

TEST(ProfileCodec, MalformedNumbersMakeTheCopyUnusable) {
  // Lists of numbers are stricter than single values: a word, an empty place between two commas,
  // or a stat without "=" rejects the whole copy. "12abc" as HighestScore merely reads as 0.
  // Rejecting has a use, as the store then turns to another copy on disk instead of playing on
  // with lost progress.
  struct Case {
    const char* key;
    const char* text;
  } cases[] = {
      {"CollectedCharacterTokens", "1,abc,3"},
      {"AchievementProgress", "1,,3"},
      {"Stats", "TaskCompleted=lots"},
      {"Stats", "TaskCompleted"},
  };
  for (const Case& c : cases) {
    Decoded d = ProfileCodec::Decode(PayloadOf({{c.key, c.text}}), kNow);
    EXPECT_EQ(d.status, Decoded::Status::Damaged) << c.key;
    // The problem text has to name the key, because the store passes it on as its reason for
    // skipping a copy.
    EXPECT_NE(d.problem.find(c.key), std::string::npos) << d.problem;
  }
  // The mission set is given as well; without it the progress would be ignored and the bad number
  // never looked at.
  Decoded progress = ProfileCodec::Decode(
      PayloadOf({{"CurrentMissionSet", "2"}, {"CurrentMissionSetProgress", "1,two"}}), kNow);
  EXPECT_EQ(progress.status, Decoded::Status::Damaged);
}

TEST(ProfileCodec, VersionAndStructureAreChecked) {
  // A higher version has a status of its own because the store treats it differently: it refuses
  // to save over such a copy. Version 0 was never a valid format and counts as damage.
  EXPECT_EQ(ProfileCodec::Decode(PayloadOf({}, {}, {}, 2), kNow).status, Decoded::Status::NewerVersion);
  EXPECT_EQ(ProfileCodec::Decode(PayloadOf({}, {}, {}, 0), kNow).status, Decoded::Status::Damaged);
  Bytes good = PayloadOf({{"AmountOfCoins", "5"}}, {{"helmet", 1}});
  // The cuts fall at different depths: no bytes at all, inside the version, just behind the length
  // byte of the first key (4 + 4 + 1 = 9), and one byte short of the end, inside the count of the
  // empty tiers table.
  for (size_t cut : {size_t{0}, size_t{3}, size_t{9}, good.size() - 1}) {
    // Everything before the cut is intact, so only the missing end can make the copy fail.
    Bytes b(good.begin(), good.begin() + static_cast<long>(cut));
    EXPECT_EQ(ProfileCodec::Decode(b, kNow).status, Decoded::Status::Damaged) << "cut at " << cut;
  }
  // The key is found whatever its case.
  EXPECT_EQ(ProfileCodec::ReadSaveCounter(PayloadOf({{"savecounter", "41"}})), 41);
  // No counter is reported as absent and not as 0, so a caller can tell the two apart.
  EXPECT_FALSE(ProfileCodec::ReadSaveCounter(PayloadOf({})).has_value());
}

TEST(ProfileCodec, WeeklyTasksKeepTheSingleRunFlagAndReadOldEightFieldTasks) {
  std::vector<std::string> warnings;
  // Eight fields; the ninth, the single-run flag, is missing and has to read as false instead of
  // costing the task.
  auto old = ProfileCodec::WeeklyTasksFromText("Scores2,5000,1200,Score a lot,1,gold,30,1", warnings);
  ASSERT_EQ(old.size(), 1u);
  EXPECT_FALSE(old[0].singleRun);
  EXPECT_EQ(old[0].aim, 5000.0f);
  EXPECT_EQ(old[0].complete, 1);

  Achieves t = old[0];
  // Set to the opposite of what the missing field gives, so the round trip cannot pass by falling
  // back to false.
  t.singleRun = true;
  t.aim = 7.9f;  // written as a whole number
  auto back = ProfileCodec::WeeklyTasksFromText(ProfileCodec::WeeklyTasksToText({t}), warnings);
  ASSERT_EQ(back.size(), 1u);
  EXPECT_TRUE(back[0].singleRun);
  // The fraction is cut off, not rounded: 7.9 is written as 7, not 8.
  EXPECT_EQ(back[0].aim, 7.0f);
  // Both reads shared this list, so neither the old form nor the new one may have warned.
  EXPECT_TRUE(warnings.empty());
}

TEST(ProfileCodec, TimesBeyondFourDigitYearsAreWrittenAtTheNearestEnd) {
  ProfileState s = ProfileState::New(kNow);
  // 400 days past the last day of 9999 falls in the year 10001, which the four-digit form cannot
  // hold. The other end is tried with an hour before 01/01/0001. Both have to come back as the
  // nearest time that can be written, since a text that cannot be read would turn into the field's
  // default.
  s.dailyInterstitialsExpireTime = Utc(9999, 12, 31, 23, 59, 59) + std::chrono::hours(24 * 400);
  s.firstInstallDate = timestamp::kMinDate - std::chrono::hours(1);
  ProfileState back = DecodeOk(ProfileCodec::Encode(s));
  EXPECT_EQ(back.dailyInterstitialsExpireTime, Utc(9999, 12, 31, 23, 59, 59));
  EXPECT_EQ(back.firstInstallDate, timestamp::kMinDate);
}

// A newer build's entries (a key, a helmet, a runner, power-ups this build
// has never heard of) survive a load and a save by this build unchanged.
TEST(ProfileCodec, EntriesANewerBuildAddedAreKeptAndWrittenBackUnchanged) {
  using Torvi::Common::ByteReader;
  using Torvi::Common::ByteWriter;
  using Torvi::Common::FileUtil;
  // Written with the game's own ByteWriter, unlike PayloadOf, and in the same order: version,
  // values, amounts, tiers.
  ByteWriter w(1024);
  w.WriteInt32(1);
  FileUtil::WriteStringStringDictionary(w, {{"AmountOfCoins", "40"},
                                            {"HasHoverboardsBeenSeen", "normal,True,skyrider,True"},
                                            {"CharacterThemesUnlocked", "maple-1,2;robot-3"},
                                            {"CharacterLastSelectedThemes", "robot,3,maple,1"},
                                            {"FutureFeatureData", "a,b;c"}});
  // Writes one power-up table, a count and then its rows, to the shared writer. The first call
  // therefore makes the amounts and the second the tiers.
  auto table = [&w](std::vector<std::pair<std::string, int>> rows) {
    w.WriteInt32(static_cast<int32_t>(rows.size()));
    for (const auto& [k, v] : rows) {
      w.WriteString(k);
      w.WriteInt32(v);
    }
  };
  table({{"helmet", 2}, {"rocketBoots", 4}});
  table({{"shield", 1}, {"laserShield", 3}});
  Decoded d = ProfileCodec::Decode(w.Take(), Utc(2024, 1, 1));
  ASSERT_EQ(d.status, Decoded::Status::Ok) << d.problem;
  EXPECT_EQ(d.state.amountOfCoins, 40);
  // An unknown helmet in the same list must not cost the known one.
  EXPECT_TRUE(d.state.helmetsSeen.at(Helmets::HelmType::normal));

  // Saved again by this build, then read back as raw rows.
  Bytes again = ProfileCodec::Encode(d.state);
  // The one reader serves all the checks below, each going on where the last stopped: version,
  // values, amounts, tiers.
  ByteReader r(again);
  ASSERT_EQ(r.ReadInt32(), 1);
  auto values = FileUtil::ReadStringStringDictionary(r);
  ASSERT_TRUE(values);
  std::map<std::string, std::string> byName(values->begin(), values->end());
  EXPECT_EQ(byName["FutureFeatureData"], "a,b;c");
  EXPECT_EQ(byName["HasHoverboardsBeenSeen"], "normal,True,skyrider,True");
  EXPECT_EQ(byName["CharacterThemesUnlocked"], "maple-1,2;robot-3");
  // The order differs from the input here: the entries this build reads are written first and the
  // kept ones follow, so "robot,3,maple,1" becomes "maple,1,robot,3". What has to survive is the
  // content of each entry.
  EXPECT_EQ(byName["CharacterLastSelectedThemes"], "maple,1,robot,3");
  // Reads one table from wherever the shared reader stands, so calling it moves the reader on.
  auto rows = [&r] {
    std::map<std::string, int> out;
    auto n = r.ReadInt32();
    // A count that cannot be read ends the loop at once, before it is dereferenced, and the empty
    // map then fails the checks below.
    for (int i = 0; n && i < *n; ++i) {
      auto k = r.ReadString();
      auto v = r.ReadInt32();
      if (k && v) out[*k] = *v;
    }
    return out;
  };
  // The first initializer is finished before the second starts, so amounts takes the first table
  // and tiers the second. As two arguments of one function call, their order would not be fixed.
  std::map<std::string, int> amounts = rows(), tiers = rows();
  EXPECT_EQ(amounts["rocketBoots"], 4);
  EXPECT_EQ(amounts["helmet"], 2);
  EXPECT_EQ(tiers["laserShield"], 3);
  EXPECT_EQ(tiers["shield"], 1);
  // And once more: kept entries are not doubled by a second round.
  Decoded twice = ProfileCodec::Decode(again, Utc(2024, 1, 1));
  ASSERT_EQ(twice.status, Decoded::Status::Ok);
  EXPECT_EQ(ProfileCodec::Encode(twice.state), again);
}

// Every list inside a value holds entries of kinds a newer build may add
// (a task, a skill, a reward, a stat, a character's token slot, an
// achievement slot, a helmet, a ranking field). One of each, loaded and saved
// by this build, is still there, next to the entries this build reads.
TEST(ProfileCodec, ANewerBuildsEntryInEveryListSurvivesALoadAndASave) {
  CelebrationReward coins;
  coins.CelebrationRewardOrigin = CelebrationRewardOrigin::Chest;
  coins.rewardType = CelebrationRewardType::coins;
  coins.amount = 250;
  coins.Uid = 7;
  // The reward's text comes from the class itself, so the case keeps matching if the order of its
  // fields changes.
  std::string known = coins.ToString();
  std::string newer = known;
  // Changes only the kind, commas included so that no other part of the text can match; 7 is the
  // length of ",coins,". If that text were not found, replace would throw and end the test.
  newer.replace(newer.find(",coins,"), 7, ",gems,");
  // Zeros up to the last slot this build knows, which holds 4. The case adds ",5,6" for two later
  // slots, so back() must still be 4 while the saved text keeps all the numbers. The achievement
  // slots below work the same way, with 9 in the last known slot and 11 after it.
  std::string tokens = Zeros(static_cast<int>(kCharacterTokenCount) - 1) + ",4";
  std::string slots = Zeros(static_cast<int>(kAchievementSlots) - 1) + ",9";
  struct Case {
    const char* key;
    std::string value;  // as the newer build wrote it; its first entry is this build's
    std::function<bool(const ProfileState&)> readsKnown;
  };
  // In the lists the known entry comes first because a save writes known entries before kept ones,
  // and the text is compared exactly. In TopRunData the unknown "league" sits between two known
  // fields in alphabetical order and has to come back in that place.
  const Case cases[] = {
      {"WeeklyTasks", "Scores2,5000,1200,Score a lot,1,gold,30,1,False;FlyToMoon,10,2,Fly far,1,gold,30,0,False",
       [](const ProfileState& s) { return s.weeklyTasks.size() == 1 && s.weeklyTasks[0].aim == 5000.0f; }},
      {"DoubleSkills", "Shield,True,Stay safe,True,none;Teleport,False,Jump ahead,True,none",
       [](const ProfileState& s) { return s.doubleSkills.size() == 1 && s.doubleSkills[0].isSelect; }},
      {"PendingRewards", known + ";" + newer,
       [](const ProfileState& s) { return s.pendingRewards.size() == 1 && s.pendingRewards[0].amount == 250; }},
      {"Stats", "Diamond=3;MoonDust=7", [](const ProfileState& s) { return s.stats[size_t(Stat::Diamond)] == 3; }},
      {"CollectedCharacterTokens", tokens + ",5,6",
       [](const ProfileState& s) { return s.collectedCharacterTokens.back() == 4; }},
      {"AchievementProgress", slots + ",11",
       [](const ProfileState& s) { return s.achievementProgress.back() == 9; }},
      {"HoverboardCustomizationData", "miner=minerBrass#True:True:False;skyrider=skyGold#True:False:True",
       [](const ProfileState& s) { return s.helmetUserData.IsThemeActive(Helmets::HelmType::miner,
                                                                          HelmetThemes::ThemeIdentifier::minerBrass); }},
      {"TopRunData",
       R"({"country":"SE","hasBronzeMedal":0,"hasGoldMedal":2,"hasSliverMedal":0,"league":"gold",)"
       R"("playerName":"Ada","weekstring":"202401"})",
       [](const ProfileState& s) { return s.topRunData.playerName == "Ada" && s.topRunData.hasGoldMedal == 2; }},
  };
  for (const Case& c : cases) {
    // Adds the key to every failure in this round, also to those reported from inside the helpers.
    SCOPED_TRACE(c.key);
    Decoded d = ProfileCodec::Decode(PayloadOf({{c.key, c.value}}), kNow);
    ASSERT_EQ(d.status, Decoded::Status::Ok) << d.problem;
    EXPECT_TRUE(c.readsKnown(d.state));
    Bytes saved = ProfileCodec::Encode(d.state);
    // A key missing from the save would read as "" here and fail, since every case has a text.
    EXPECT_EQ(SavedValues(saved)[c.key], c.value);
    ExpectASecondRoundChangesNothing(saved);
  }
}

// A newer build's helmet worn or worn before, and its theme inside a helmet
// this build knows: played as the default (or not at all), and saved by
// their own names, also when the player changes something else, until the
// player chooses another helmet.
TEST(ProfileCodec, ANewerBuildsHelmetAndThemeArePlayedAsKnownAndSavedUnchanged) {
  using H = Helmets::HelmType;
  using T = HelmetThemes::ThemeIdentifier;
  struct Case {
    const char* key;
    std::string value;  // as the newer build wrote it
    std::function<bool(const ProfileState&)> readsKnown;
    // May be empty, for a profile that is loaded and saved without being touched.
    std::function<void(PlayerInfo&)> change;  // made by this build before it saves
    // Equal to value where the change leaves the kept name alone; otherwise what the player's
    // choice turns it into.
    std::string saved;
  };
  // The second and third cases make the same change. Putting on miner leaves an unknown previous
  // helmet alone, but replaces an unknown current one, since the player has now chosen. In the
  // last case miner starts with only an unknown theme; minerLamp is added in front of it and
  // minerGold stays.
  const Case cases[] = {
      {"CurrentHoverboard", "skyrider", [](const ProfileState& s) { return s.currentHelmet == H::normal; }, nullptr,
       "skyrider"},
      {"PreviousHoverboard", "skyrider", [](const ProfileState& s) { return s.previousHelmet == H::normal; },
       [](PlayerInfo& p) { p.SetCurrentHelmet(H::miner); }, "skyrider"},
      {"CurrentHoverboard", "skyrider", [](const ProfileState& s) { return s.currentHelmet == H::normal; },
       [](PlayerInfo& p) { p.SetCurrentHelmet(H::miner); }, "miner"},
      {"HoverboardCustomizationData", "miner=minerBrass#True:True:False,minerGold#True:True:True",
       [](const ProfileState& s) { return s.helmetUserData.IsThemeActive(H::miner, T::minerBrass); }, nullptr,
       "miner=minerBrass#True:True:False,minerGold#True:True:True"},
      {"HoverboardCustomizationData", "miner=minerGold#True:True:True;rocket=rocketFlame#True:True:True",
       [](const ProfileState& s) {
         // Two entries: miner counts although this build knows none of its themes.
         return s.helmetUserData.entries().size() == 2 && s.helmetUserData.IsThemeActive(H::rocket, T::rocketFlame);
       },
       [](PlayerInfo& p) { p.HelmetUserData().SetThemeOwned(H::miner, T::minerLamp); },
       "miner=minerLamp#True:False:True,minerGold#True:True:True;rocket=rocketFlame#True:True:True"},
  };
  for (const Case& c : cases) {
    // Two cases share the same key and text, so the label also says whether a change was made.
    SCOPED_TRACE(std::string(c.key) + " " + c.value + (c.change ? " changed" : ""));
    Decoded d = ProfileCodec::Decode(PayloadOf({{c.key, c.value}}), kNow);
    ASSERT_EQ(d.status, Decoded::Status::Ok) << d.problem;
    EXPECT_TRUE(c.readsKnown(d.state));
    // The state passes through a PlayerInfo because the kept names have to survive Restore and
    // Snapshot too, not just the codec. Nothing is saved to disk here.
    PlayerInfo profile{ProfileStorage{}};
    profile.Restore(d.state);
    // Calling an empty std::function would throw.
    if (c.change) c.change(profile);
    Bytes saved = ProfileCodec::Encode(profile.Snapshot());
    EXPECT_EQ(SavedValues(saved)[c.key], c.saved);
    ExpectASecondRoundChangesNothing(saved);
  }
}
