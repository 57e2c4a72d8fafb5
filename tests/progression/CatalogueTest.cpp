// The character and outfit files: their reading, the mended indexing, and
// the shipped content.
#include "ProgressionFixture.h"

#include "character/CharacterLook.h"
#include "engine/Resources.h"
#include "progression/Helmets.h"

#include <set>
#include "progression/HelmetThemes.h"
#include "progression/HelmetUserData.h"

using namespace progression_test;

// A good file goes in first, so each refused text has a loaded record it could damage. The size is
// checked after all five refusals, so a loader that cleared its data before parsing would fail
// here.
TEST(CharacterCatalogue, BadFilesLeaveWhatWasLoaded) {
  engine::Engine e{testing_support::TestOptions()};
  Characters c;
  ASSERT_TRUE(c.LoadText("{\"rowan\":" + Quote(Record("free", 0, 0)) + "}"));
  // The empty object is refused along with the broken texts: a file that parses but names no
  // character does not count as a catalogue. The last text breaks off just after a valid key.
  for (const char* bad : {"", "[]", "{}", "not json", "{\"rowan\":"}) EXPECT_FALSE(c.LoadText(bad)) << bad;
  ASSERT_TRUE(c.characterData.has_value());
  EXPECT_EQ(c.characterData->size(), 1u);
}

// Four records make a list of four slots, so orders 0 to 3 are valid. Maple takes slot 0, flint's
// 7 and aspen's -1 lie outside, and juniper asks for a slot maple already has. Only maple is
// placed, and the load still succeeds.
TEST(CharacterCatalogue, AnOrderOutsideTheListOrTakenIsSkippedNotWritten) {
  engine::Engine e{testing_support::TestOptions()};
  LogCapture log;
  Characters c;
  std::string text = "{\"maple\":" + Quote(Record("coins", 1, 0)) + ",\"flint\":" + Quote(Record("coins", 1, 7)) +
                     ",\"juniper\":" + Quote(Record("coins", 1, 0)) + ",\"aspen\":" + Quote(Record("coins", 1, -1)) + "}";
  ASSERT_TRUE(c.LoadText(text));
  EXPECT_EQ(c.characterData->size(), 4u) << "every record is kept";
  // The list's length follows the number of records, not the number of valid orders. A refused
  // order costs a character its slot, while its record stays reachable in characterData.
  ASSERT_EQ(c.characterOrder.size(), 4u);
  EXPECT_EQ(c.characterOrder[0], C::maple);
  // Unclaimed slots keep the first kind, as the file format has it.
  EXPECT_EQ(c.characterOrder[1], C::rowan);
  // Each refusal is logged with the character's name and the order it asked for, so a mistake in
  // the file can be traced to its record.
  EXPECT_TRUE(log.Has("flint has order 7"));
  EXPECT_TRUE(log.Has("juniper has order 0"));
  EXPECT_TRUE(log.Has("aspen has order -1"));
}

TEST(CharacterCatalogue, ARecordReadsEveryField) {
  // Parse turns the texts for name, unlockType and taskTargetKey into enum values, while Price and
  // order are plain numbers. Its result tests false when the text holds no usable record.
  auto m = Characters::Model::Parse(
      "{\"name\":\"CharMaple\",\"modelName\":\"m\",\"Price\":7,\"unlockType\":\"keys\",\"scrollSprite2dName\":\"s\","
      "\"symbolName\":\"t\",\"symbolSprite2dName\":\"u\",\"taskTargetKey\":\"SpendKeys\",\"order\":3,\"sex\":1}");
  ASSERT_TRUE(m);
  EXPECT_EQ(m->name, common::LanguageKey::CharMaple);
  EXPECT_EQ(m->Price, 7);
  EXPECT_EQ(m->unlockType, Characters::UnlockType::keys);
  EXPECT_EQ(m->taskTargetKey, TaskTarget::SpendKeys);
  EXPECT_EQ(m->order, 3);
  EXPECT_EQ(m->symbolSprite2dName, "u");
  // What it writes reads back the same.
  auto again = Characters::Model::Parse(m->ToJson());
  ASSERT_TRUE(again);
  // Comparing the two texts covers whatever ToJson writes, not just the members checked one by one
  // above.
  EXPECT_EQ(again->ToJson(), m->ToJson());
  // An empty object is refused like broken text, so it never turns into a record made up of
  // defaults.
  for (const char* none : {"", "{}", "[1]", "x"}) EXPECT_FALSE(Characters::Model::Parse(none)) << none;
}

// Outfit indexes count from 1, so index i is the item at position i - 1. With two outfits, 1 and 2
// are valid, while 0, 3 and -1 give null, as does flint, which has no list. Callers have to handle
// null even for index 0.
TEST(OutfitCatalogue, IndexesOutsideTheListHaveNoOutfit) {
  engine::Engine e{testing_support::TestOptions()};
  CharacterThemes t;
  // The text is nested: each outfit is an object written inside a string, and the whole array is
  // quoted again as maple's value. A fixture missing one of these quotings has a different form
  // from the one read here.
  std::string list = "[" + Quote("{\"price\":5,\"unlockType\":\"bogus\",\"title\":\"NoSuchKey\",\"buttonBgColor\":\"1,2,3\"}") +
                     "," + Quote("{\"buttonBgColor\":\"10,300,x,40\",\"title\":\"OutfitGold\"}") + "]";
  ASSERT_TRUE(t.LoadText("{\"maple\":" + Quote(list) + "}"));
  EXPECT_EQ(t.GetThemeForCharacter(C::maple, 0), nullptr) << "index 0 is the character's own look";
  EXPECT_EQ(t.GetThemeForCharacter(C::maple, 3), nullptr);
  EXPECT_EQ(t.GetThemeForCharacter(C::maple, -1), nullptr);
  EXPECT_EQ(t.GetThemeForCharacter(C::flint, 1), nullptr);
  const CharacterTheme* first = t.GetThemeForCharacter(C::maple, 1);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->unlockType, Characters::UnlockType::coins) << "an unknown unlock type reads as coins";
  // A bad value in an outfit does not fail the load. The unknown unlock type and title each fall
  // back to a default, and the outfit keeps its place, so the indexes of later ones do not shift.
  EXPECT_EQ(first->title, CharacterTheme::kDefaultTitle);
  EXPECT_EQ(first->buttonBgColor, (Color32{0, 0, 0, 0})) << "fewer than four parts";
  const CharacterTheme* second = t.GetThemeForCharacter(C::maple, 2);
  // Of "10,300,x,40", 10 and 40 fit in a byte, 300 is above 255 and x is no number, so only the
  // middle two become 0. The three-part "1,2,3" above loses the whole colour instead.
  EXPECT_EQ(second->buttonBgColor, (Color32{10, 0, 0, 40})) << "a part that is not a byte is 0";
  EXPECT_EQ(second->title, common::LanguageKey::OutfitGold);
}

// Members are taken in the order they are written. Maple is stored, nobody is no character and
// ends the load, and flint behind it is not reached. A false result can therefore leave part of
// the file loaded.
TEST(OutfitCatalogue, ANameThatIsNotACharacterOrComesTwiceStopsTheLoad) {
  engine::Engine e{testing_support::TestOptions()};
  CharacterThemes t;
  std::string one = Quote("[" + Quote("{\"price\":5}") + "]");
  EXPECT_FALSE(t.LoadText("{\"maple\":" + one + ",\"nobody\":" + one + ",\"flint\":" + one + "}"));
  EXPECT_EQ(t.CountFor(C::maple), 1) << "what was read stays";
  EXPECT_EQ(t.CountFor(C::flint), 0) << "the load stopped";
  EXPECT_FALSE(t.LoadText("{\"maple\":" + one + ",\"maple\":" + one + "}"));
}

TEST(ShippedCharacters, ThirteenWithTheirOutfitsAndEachLooksItsOwn) {
  engine::Engine e{testing_support::TestOptions()};
  ASSERT_TRUE(LoadCharacterCatalogues(e.resources()));
  CharacterLooks looks;
  std::vector<std::string> problems;
  ASSERT_TRUE(looks.LoadText(*e.resources().LoadText(CharacterLooks::kResource), &problems));
  EXPECT_TRUE(problems.empty());
  // LoadCharacterCatalogues fills the shared instances, so the test reads them here and not
  // objects of its own.
  const Characters& c = Characters::Instance();
  ASSERT_EQ(c.characterData->size(), 13u);
  std::vector<FigureLook> seen;
  for (C type : c.characterOrder) {
    int outfits = CharacterThemes::Instance().CountFor(type);
    EXPECT_GE(outfits, 1);
    // The loop includes outfit 0, the character's own look, so a character with two outfits adds
    // three looks. Each new look is compared with all earlier ones, which also catches two
    // characters that look alike.
    for (int o = 0; o <= outfits; ++o) {
      FigureLook l = looks.LookFor(type, o);
      for (const FigureLook& other : seen) EXPECT_FALSE(l == other) << common::EnumName(type) << " outfit " << o;
      seen.push_back(l);
    }
  }
  EXPECT_EQ(Characters::Instance().Find(c.characterOrder[0])->unlockType, Characters::UnlockType::free)
      << "the first runner is everyone's";
}

TEST(HelmetLooks, EachShippedModelHasItsOwnOutlineAndBadMembersAreReported) {
  engine::Engine e{testing_support::TestOptions()};
  HelmetLooks looks;
  std::vector<std::string> problems;
  ASSERT_TRUE(looks.LoadText(*e.resources().LoadText(HelmetLooks::kResource), &problems));
  EXPECT_TRUE(problems.empty());
  // The helmets come from two resources: one at path, and one whose name is path with "Order"
  // appended.
  ASSERT_TRUE(Helmets::LoadFrom(e.resources().TryLoadText(Helmets::path), e.resources().TryLoadText(std::string(Helmets::path) + "Order")));
  std::set<FigureHelm> shapes;
  for (const auto& [type, helm] : Helmets::Instance().helmData) {
    EXPECT_TRUE(looks.HasModel(helm.helmModelName)) << helm.helmModelName;
    // A set drops repeats, so its size equals the number of helmets only if no outline occurs
    // twice. No theme parts are passed, as the outline comes from the model alone.
    shapes.insert(looks.LookFor(helm.helmModelName, {}).shape);
  }
  EXPECT_EQ(shapes.size(), Helmets::Instance().helmData.size()) << "no two helmets share an outline";

  // A theme part repaints only what it names; an unknown part changes nothing.
  const char* fixture = R"({"models": {"m": {"shape": "miner", "shell": "#102030", "trim": "#405060"}},
                            "themes": {"t": {"shell": "#FF0000", "mark": "studs"}}})";
  ASSERT_TRUE(looks.LoadText(fixture));
  // The model gives shell #102030 and trim #405060. Part "t" replaces the shell with #FF0000,
  // which is (1, 0, 0), and sets the mark. It names no trim, so the model's trim stays.
  FigureHelmet worn = looks.LookFor("m", {"t", "unknown"});
  EXPECT_EQ(worn.shape, FigureHelm::Miner);
  EXPECT_TRUE(worn.shell == engine::Color(1.0f, 0.0f, 0.0f, 1.0f));
  EXPECT_TRUE(worn.trim == looks.LookFor("m", {}).trim);
  EXPECT_EQ(worn.mark, FigureHelmMark::Studs);
  EXPECT_EQ(looks.LookFor("nothing", {}).shape, FigureHelm::HardHat) << "a model without a look is still a helmet";

  const struct {
    const char* text;
    const char* why;
  } bad[] = {
      {R"({"themes": {}})", "no models"},
      {R"({"models": {"m": {"shell": "#FFFFFF"}}})", "a model without a shape"},
      {R"({"models": {"m": {"shape": "none"}}})", "the empty shape"},
      {R"({"models": {"m": {"shape": "bucket"}}})", "a shape that is not one"},
      {R"({"models": {"m": {"shape": "miner", "shell": "red"}}})", "a colour not written #RRGGBB"},
      {R"({"models": {}, "themes": {"t": {"shape": "miner"}}})", "a theme cannot change the outline"},
      {R"({"models": {}, "themes": {"t": {"mark": "dots"}}})", "a mark that is not one"},
  };
  for (const auto& b : bad) {
    // A new list for each case, so a problem reported for an earlier text cannot satisfy the check
    // for this one.
    std::vector<std::string> p;
    EXPECT_FALSE(looks.LoadText(b.text, &p)) << b.why;
    EXPECT_FALSE(p.empty()) << b.why;
  }
}

TEST(HelmetThemeIndex, ANegativeIndexIsLoggedAndTheSlotPicksTheTheme) {
  engine::Engine e{testing_support::TestOptions()};
  HelmetThemes& t = HelmetThemes::Instance();
  HelmetThemes::HelmetTheme second;
  second.uiOrder = HelmetThemes::UIOrder::Second;
  second.identifier = HelmetThemes::ThemeIdentifier::rocketChrome;
  // The only theme sits at position 0 of the list but has UI slot Second. Index 1 finds it and
  // index 0 gives none, which shows that the lookup goes by uiOrder and not by position.
  t.helmetThemes[Helmets::HelmType::rocket] = {second};
  LogCapture log;
  EXPECT_EQ(t.GetThemeIdentifier(Helmets::HelmType::rocket, -1), static_cast<HelmetThemes::ThemeIdentifier>(1));
  EXPECT_TRUE(log.Has("Theme index is smaller than 0"));
  EXPECT_EQ(t.GetThemeIdentifier(Helmets::HelmType::rocket, 1), HelmetThemes::ThemeIdentifier::rocketChrome);
  EXPECT_EQ(t.GetThemeIdentifier(Helmets::HelmType::rocket, 0), HelmetThemes::ThemeIdentifier::none);
  EXPECT_EQ(t.GetThemeIdentifier(Helmets::HelmType::miner, 0), HelmetThemes::ThemeIdentifier::none);
}

TEST(HelmetUserDataText, MalformedItemsAreSkippedAndTheRestKept) {
  using T = HelmetThemes::ThemeIdentifier;
  using H = Helmets::HelmType;
  struct Case {
    const char* text;
    // How many helmets remain after reading. A wrong number of themes or flags is logged but the
    // helmet stays, while a flag that is neither True nor False drops it. A helmet named twice
    // counts once, and "MINER" is still recognised in capitals.
    size_t helmets;
    const char* logged;
  } cases[] = {
      {"miner=minerLamp#True:False:True;", 1, "HelmetCustomizationData parse failed"},
      {"miner=minerLamp#True:False:True,minerBrass#True:True:True,climberRope#True:True:True", 1,
       "Incorrect number of themes for a specific helm."},
      {"miner=minerLamp#True:False", 1, "Incorrect number of values for a specific theme."},
      {"nohelmet=minerLamp#True:False:True;rocket=", 1, "is not a helmet"},
      {"miner;rocket=rocketFlame#true:TRUE:false", 1, "no '='"},
      {"miner=minerLamp#Yes:False:True", 0, "is not True or False"},
      {"miner=;miner=", 1, "appears twice"},
      {"MINER=noSuchTheme#True:True:True", 1, "'noSuchTheme' is not known; kept"},
  };
  for (const Case& c : cases) {
    // The text is read in the constructor, so the capture has to exist before it. A new one for
    // each case keeps earlier messages out.
    LogCapture log;
    HelmetUserData d(c.text);
    EXPECT_EQ(d.entries().size(), c.helmets) << c.text;
    EXPECT_TRUE(log.Has(c.logged)) << c.text;
  }
  HelmetUserData one("miner=minerLamp#True:False:True;");
  EXPECT_TRUE(one.IsThemeOwned(H::miner, T::minerLamp));
  // Of the three flags after '#', the middle one says whether the theme is active.
  EXPECT_FALSE(one.IsThemeActive(H::miner, T::minerLamp));
  EXPECT_TRUE(one.HasThemeBeenSeen(H::miner, T::minerLamp));
  HelmetUserData flags("rocket=rocketFlame#true:TRUE:false");
  EXPECT_TRUE(flags.IsThemeActive(H::rocket, T::rocketFlame)) << "flags ignore case";
  // Data that was read from mixed-case flags must survive being written and read again.
  EXPECT_EQ(HelmetUserData(flags.UserDataToString()), flags);
}
