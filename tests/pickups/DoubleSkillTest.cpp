// The double skills: their two text forms, the catalogue's load messages,
// seeding the player's list by kind, the unlock table and the chosen kind.
#include "TestEngine.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "pickups/DoubleSkillData.h"
#include "profile/PlayerInfo.h"

#include <gtest/gtest.h>

namespace {

using T = DoubleSkillType;

// Both written forms have to give back an equal record, the JSON one as a new value and the flat
// one read into an existing object.
TEST(DoubleSkillText, JsonAndFlatFormsRoundTrip) {
  // The flat form separates its five fields with commas, so the comma in this description would
  // make six pieces if it were written out as it stands.
  DoubleSkill skill(T::GetGold, true, "Coins, and more; now", false, "Complete 10 sets");
  EXPECT_EQ(DoubleSkill::Parse(DoubleSkill::ToJson(skill)), skill);
  DoubleSkill back;
  ASSERT_TRUE(back.PopulateFromString(skill.ToFlatString()));
  EXPECT_EQ(back, skill) << "a \",\" or \";\" in a text survives the save file";
}

// JSON reading starts from a default record and overwrites only the keys it finds. Here `Name`
// sets the kind and `Canuse` the fourth constructor argument, while the chosen flag and both texts
// keep their defaults.
TEST(DoubleSkillText, ReadingKeepsWhatIsAbsentAndOnlyTrueIsTrue) {
  DoubleSkill partial = DoubleSkill::Parse(R"({"Name": "AddGems", "Canuse": true})");
  EXPECT_EQ(partial, DoubleSkill(T::AddGems, false, "", true, ""));
  // Valid JSON that is not an object yields the default record.
  EXPECT_EQ(DoubleSkill::Parse("[1, 2]"), DoubleSkill());

  // `selected` and `usable` are compared only in rows where `ok` is true; rejected rows leave the
  // loop body early.
  struct Case {
    const char* text;
    bool ok, selected, usable;
  } cases[] = {
      {"Shield,True,a,True,b", true, true, true},
      {"Shield,true,a,TRUE,b", true, false, false},  // only the exact "True" counts
      {"Shield,False,a,1,b", true, false, false},
      {"Shield,True,a,True", false, false, false},   // four fields
      {"Laser,True,a,True,b", false, false, false},  // no such kind
  };
  for (const Case& c : cases) {
    // The starting record differs from the rejected rows in its kind and texts, so a parser that
    // stored some fields before finding the error would be caught.
    DoubleSkill s(T::Sprint, false, "kept", false, "kept");
    EXPECT_EQ(s.PopulateFromString(c.text), c.ok) << c.text;
    if (!c.ok) {
      EXPECT_EQ(s, DoubleSkill(T::Sprint, false, "kept", false, "kept")) << "a bad text changes nothing";
      continue;
    }
    EXPECT_EQ(s.isSelect, c.selected) << c.text;
    EXPECT_EQ(s.skillCanuse, c.usable) << c.text;
  }
}

TEST(DoubleSkillCatalogue, LoadMessages) {
  engine::LogCapture log;
  // `std::nullopt` stands for a file that could not be found, while a string is the content of one
  // that was. The two cases log different messages, and both give an empty list.
  EXPECT_TRUE(DoubleSkillData::LoadFrom(std::nullopt).empty());
  EXPECT_TRUE(log.Contains("The file is not exist."));
  for (const char* text : {"[]", "{}", "not json", ""}) {
    // Without clearing, the message logged for the first text would satisfy the check for the
    // later ones.
    log.Clear();
    EXPECT_TRUE(DoubleSkillData::LoadFrom(std::string(text)).empty()) << text;
    EXPECT_TRUE(log.Contains("Error, the file is empty.")) << text;
  }
  // The resource is an array of strings, each of which is itself the JSON text of one skill, hence
  // the escaped quotes.
  auto skills = DoubleSkillData::LoadFrom(std::string(R"(["{\"Name\": \"Sprint\"}", "{\"Name\": \"AddScore\"}"])"));
  ASSERT_EQ(skills.size(), 2u);
  EXPECT_EQ(skills[1].skillType, T::AddScore);
  EXPECT_EQ(DoubleSkillData::LoadFrom(DoubleSkillData::ToResourceText(skills)), skills);
}

TEST(DoubleSkillCatalogue, TheShippedCatalogueHasEveryKindOnce) {
  engine::Engine e{testing_support::TestOptions()};
  auto skills = DoubleSkillData::LoadDoubleSkill();
  ASSERT_EQ(skills.size(), 5u);
  EXPECT_EQ(DoubleSkillData::ChosenSkill(skills), T::Shield);
}

struct Seeding : ::testing::Test {
  // Members are built in declaration order, so the engine is up before the profile is made. `info`
  // is the fixture's own object, not the shared instance.
  engine::Engine e{testing_support::TestOptions()};
  PlayerInfo info{ProfileStorage{}};
  // The returned list is dropped here, and `SeedProfile` is given nothing but the profile, so the
  // load has to run ahead of each test.
  void SetUp() override { DoubleSkillData::LoadDoubleSkill(); }
  int Count(T type) const {
    int n = 0;
    for (const DoubleSkill& s : info.DoubleSkills()) n += s.skillType == type;
    return n;
  }
};

TEST_F(Seeding, AFreshProfileGetsItsSkillsWhateverThePreferenceSays) {
  // A stored flag of 1 must not stop the seeding: what decides is the list in the profile, which
  // is empty here.
  e.prefs().SetInt("initDoubleSkill", 1);  // set by an earlier profile on this device
  DoubleSkillData::SeedProfile(info);
  EXPECT_EQ(info.DoubleSkills().size(), 5u);
}

TEST_F(Seeding, SeedingAgainOrWithTheListPartlyThereAddsOnlyWhatIsMissing) {
  // One kind is already present, so seeding adds four and reaches five. Its text "mine" marks the
  // record, to show later that it was not replaced.
  info.SetDoubleSkills({DoubleSkill(T::Sprint, true, "mine", true, "old")});
  DoubleSkillData::SeedProfile(info);
  // The second seeding runs with the preference gone, so neither its value nor its absence may
  // bring in duplicates.
  e.prefs().DeleteKey("initDoubleSkill");
  DoubleSkillData::SeedProfile(info);
  EXPECT_EQ(info.DoubleSkills().size(), 5u);
  for (T t : {T::Sprint, T::Shield, T::GetGold, T::AddScore, T::AddGems}) EXPECT_EQ(Count(t), 1);
  EXPECT_EQ(info.DoubleSkills().front().skillDescription, "mine") << "the player's own record is kept";
  EXPECT_TRUE(info.DoubleSkills().front().isSelect);
}

// The rows for 5 and 6 sets fix Sprint's unlock at exactly 6. The others only bracket theirs:
// GetGold opens between 7 and 10, AddScore between 11 and 16, AddGems between 17 and 21.
TEST_F(Seeding, UnlocksByCompletedMissionSets) {
  DoubleSkillData::SeedProfile(info);
  struct Case {
    int sets;
    std::vector<T> usable;
  } cases[] = {
      {5, {T::Shield}},
      {6, {T::Shield, T::Sprint}},
      {10, {T::Shield, T::Sprint, T::GetGold}},
      {16, {T::Shield, T::Sprint, T::GetGold, T::AddScore}},
      {21, {T::Shield, T::Sprint, T::GetGold, T::AddScore, T::AddGems}},
  };
  for (const Case& c : cases) {
    // Each row works on a new copy of the seeded list, so unlocks from a lower row cannot carry
    // over.
    std::vector<DoubleSkill> list = info.DoubleSkills();
    DoubleSkillData::ApplyUnlocks(list, c.sets);
    for (const DoubleSkill& s : list) {
      bool expected = std::find(c.usable.begin(), c.usable.end(), s.skillType) != c.usable.end();
      EXPECT_EQ(s.skillCanuse, expected) << c.sets << " sets, " << common::EnumName(s.skillType);
    }
  }
}

TEST(DoubleSkillChoice, TheChosenUsableKindOrTheShield) {
  std::vector<DoubleSkill> list{DoubleSkill(T::Shield, false, "", true, ""), DoubleSkill(T::Sprint, true, "", true, "")};
  EXPECT_EQ(DoubleSkillData::ChosenSkill(list), T::Sprint);
  // Sprint stays selected but is no longer usable. The choice needs both flags, so it falls back
  // to the shield, which is not selected itself.
  list[1].skillCanuse = false;
  EXPECT_EQ(DoubleSkillData::ChosenSkill(list), T::Shield) << "a chosen skill that is locked again is not fired";
  EXPECT_EQ(DoubleSkillData::ChosenSkill({}), T::Shield);
}

}  // namespace
