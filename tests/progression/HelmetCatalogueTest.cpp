// The helmet and helmet-theme catalogues: what a load accepts, where it
// stops, the messages it logs, and the shipped content.
#include "TestEngine.h"

#include "common/Strings.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "progression/HelmetThemes.h"
#include "progression/Helmets.h"

#include <gtest/gtest.h>

namespace {

using H = Helmets::HelmType;

// Feeds hand-written JSON to the helmet and theme loaders, then compares the catalogues, return
// values and log messages they leave behind. A helmet load takes two texts, the records and the
// order, while a theme load takes one. Records are JSON strings held inside JSON, hence the layers
// of escaping. The last test passes no text at all and so exercises the shipped resources through
// the same loaders.
const std::string kTwo = R"({"normal": "{\"name\": \"HelmNormal\", \"price\": 0}",
                             "miner": "{\"name\": \"HelmMiner\", \"price\": 5000, \"unlockType\": \"coins\"}"})";

TEST(HelmetCatalogue, LoadsHelmetsAndTheirOrder) {
  engine::Engine e{testing_support::TestOptions()};
  // The records list normal first and the order text lists miner first, so the check on helmOrder
  // shows that the sequence comes from the second text.
  ASSERT_TRUE(Helmets::LoadFrom(kTwo, std::string(R"(["miner", "normal"])")));
  EXPECT_EQ(Helmets::Instance().helmData.size(), 2u);
  EXPECT_EQ(Helmets::Instance().helmData[H::miner].price, 5000);
  EXPECT_EQ(Helmets::Instance().helmData[H::miner].unlockType, Helmets::UnlockType::coins);
  EXPECT_EQ(Helmets::Instance().helmOrder, (std::vector<H>{H::miner, H::normal}));
}

TEST(HelmetCatalogue, WhereALoadStopsAndWhatItSays) {
  engine::Engine e{testing_support::TestOptions()};
  // The count is what stays in the catalogue even when the load returns false. Records are read
  // before the order, so a bad order still leaves both helmets of kTwo, while an unknown helmet
  // type leaves none. An unknown unlock type is only logged. A null message skips the log check.
  struct Case {
    std::optional<std::string> helm, order;
    bool ok;
    size_t helmets;
    const char* message;
  } cases[] = {
      {std::nullopt, std::string("[]"), false, 0, nullptr},
      {std::string(R"({"wizard": "{}"})"), std::string(R"(["normal"])"), false, 0, "wizard is not a membor of HelmType!"},
      {kTwo, std::nullopt, false, 2, nullptr},  // the helmets stay loaded
      {kTwo, std::string("[]"), false, 2, nullptr},
      {kTwo, std::string(R"(["normal", "normal"])"), false, 2, "normal has exist!"},
      {kTwo, std::string(R"(["dragon"])"), false, 2, "dragon is not a membor of HelmType!"},
      {std::string(R"({"normal": "{\"unlockType\": \"gold\", \"name\": \"Nope\"}"})"), std::string(R"(["normal"])"), true, 1,
       "gold is not one of UnlockType!"},
  };
  // The cases share one engine. The last expects 1 helmet after loads that left 2, so a load has
  // to drop what the one before it held.
  for (const Case& c : cases) {
    // A new capture for each case, so a message from an earlier one cannot satisfy this check.
    engine::LogCapture log;
    EXPECT_EQ(Helmets::LoadFrom(c.helm, c.order), c.ok) << (c.message ? c.message : "");
    EXPECT_EQ(Helmets::Instance().helmData.size(), c.helmets);
    if (c.message) {
      EXPECT_TRUE(log.Contains(c.message)) << c.message;
    }
  }
  engine::LogCapture log;
  Helmets::Helm bad = Helmets::Helm::Parse(R"({"name": "Nope", "price": 7})");
  EXPECT_TRUE(log.Contains("Nope is not one of StringID!"));
  EXPECT_EQ(bad.name, common::LanguageKey::None);
  EXPECT_EQ(bad.price, 7) << "parsing goes on after a bad name";
}

TEST(HelmetThemeCatalogue, ThemesIdentifiersPowerNamesAndColours) {
  engine::Engine e{testing_support::TestOptions()};
  // The power name check below compares with the English text "High Jump", not with the key
  // HelmPowerJumper, so the strings must be loaded first.
  e.Service<common::Strings>().Load(e.resources(), "English");
  std::string themes = R"({"miner": "[\"{\\\"uiOrder\\\": \\\"First\\\", \\\"power\\\": \\\"Jumper\\\", \\\"identifier\\\": \\\"minerBrass\\\", \\\"powerName\\\": \\\"HelmPowerJumper\\\", \\\"buttonBgColor\\\": \\\"1,2,3,4\\\"}\", \"{\\\"uiOrder\\\": \\\"Second\\\", \\\"power\\\": \\\"Flying\\\", \\\"identifier\\\": \\\"minerLamp\\\"}\"]"})";
  engine::LogCapture log;
  ASSERT_TRUE(HelmetThemes::LoadFrom(themes));
  // An unknown power costs the theme only its power: the load still succeeds and the entry stays
  // in the list with None.
  EXPECT_TRUE(log.Contains("Flying is not a elemet of Helmet.HelmAbility"));
  const auto* list = HelmetThemes::ThemesOf(H::miner);
  ASSERT_TRUE(list && list->size() == 2);
  EXPECT_EQ((*list)[0].buttonBgColor, (HelmetThemes::Rgba{1, 2, 3, 4}));
  EXPECT_EQ((*list)[1].power, HelmAbility::None);
  // Index 1 gives minerLamp, the second entry of the list. A helmet type without themes gives
  // none, while a negative index is logged and yields the identifier numbered 1.
  EXPECT_EQ(HelmetThemes::GetThemeIdentifier(H::miner, 1), HelmetThemes::ThemeIdentifier::minerLamp);
  EXPECT_EQ(HelmetThemes::GetThemeIdentifier(H::normal, 0), HelmetThemes::ThemeIdentifier::none);
  EXPECT_EQ(static_cast<int>(HelmetThemes::GetThemeIdentifier(H::miner, -1)), 1);
  EXPECT_TRUE(log.Contains("Theme index is smaller than 0"));
  EXPECT_EQ(HelmetThemes::GetHelmPowerName(H::miner, HelmAbility::Jumper), "High Jump");
  // Both Speed lookups return an empty string, and only the log tells them apart: miner has themes
  // but none with that power, normal has no themes.
  EXPECT_EQ(HelmetThemes::GetHelmPowerName(H::miner, HelmAbility::Speed), "");
  EXPECT_TRUE(log.Contains("No helm theme of type miner not found. Returning empty string."));
  EXPECT_EQ(HelmetThemes::GetHelmPowerName(H::normal, HelmAbility::Speed), "");
  EXPECT_TRUE(log.Contains("No helm themes exist for helm type: normal. Returning empty string."));

  EXPECT_FALSE(HelmetThemes::LoadFrom(std::string(R"({"wizard": "[]"})")));
  EXPECT_TRUE(log.Contains("wizard is not a elemet of Helmets.HelmType!"));
  EXPECT_EQ(HelmetThemes::ParseColor("1,2,3"), (HelmetThemes::Rgba{0, 0, 0, 0}));
  // With four pieces each is judged alone: x is no number and 300 is out of range, so both become
  // 0, while 1 and 4 stay. Three pieces, as above, zero the whole colour.
  EXPECT_EQ(HelmetThemes::ParseColor("1,x,300,4"), (HelmetThemes::Rgba{1, 0, 0, 4}));
}

TEST(HelmetCatalogue, TheShippedContentLoadsWhole) {
  engine::Engine e{testing_support::TestOptions()};
  // Capturing starts before the loads and lasts through VerifyData, so one message at Error level
  // from any of the three fails the test.
  engine::LogCapture log;
  ASSERT_TRUE(Helmets::Load());
  ASSERT_TRUE(HelmetThemes::Load());
  EXPECT_TRUE(HelmetThemes::VerifyData());
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
  // This count is tied to the shipped file and has to change with it when a helmet is added or
  // removed.
  EXPECT_EQ(Helmets::Instance().helmData.size(), 13u);
  EXPECT_EQ(Helmets::Instance().helmOrder.front(), H::normal);
  EXPECT_EQ(Helmets::Instance().helmData[H::crystal].unlockType, Helmets::UnlockType::hiddenUntillUnlocked);
}

}  // namespace
