// Class-wide values of one session start afresh with each engine, so a
// test (or a staged screen) never plays on with the last one's.
#include "TestEngine.h"
#include "engine/Engine.h"
#include "engine/Scene.h"
#include "engine/GameObject.h"
#include "engine/physics/Layers.h"
#include "engine/ui/Label.h"
#include "engine/ui/Root.h"
#include "engine/ui/Template.h"
#include "engine/ui/TouchArea.h"
#include "pickups/DoubleSkillData.h"
#include "run/Game.h"
#include "run/SaveMeManager.h"
#include "services/ANALYTICS.h"
#include "track/TrackPiece.h"
#include "ui/ChoicPowerUpPopUp.h"
#include "ui/IngameScreen.h"
#include "ui/SlideinPowerupHelper.h"
#include "ui/UIScreenController.h"
#include "ui/UpgradeScreen.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {
// A label's text from its "key", as the current engine's lookup gives it.
std::string LabelFromKey(engine::Engine& e) {
  // The node gives a key and no text, so the label shows what the lookup makes of the key, or the
  // key itself when no lookup is set: "Hi" under the first engine, "Hello" under the second.
  auto node = nlohmann::json::parse(R"({"name": "L", "type": "label", "key": "Hello"})");
  engine::GameObject* root = e.scene().CreateObject("UI Root");
  root->AddComponent<engine::ui::Root>();
  engine::GameObject* go = engine::ui::Templates::Build(e, node, root->transform(), "test");
  // A failed build gives an empty string, which matches neither expected text.
  return go ? go->GetComponent<engine::ui::Label>()->text() : "";
}
}  // namespace

TEST(SessionStatics, ANewEngineStartsEveryClassWideValueAfresh) {
  {
    // The block ends the first engine before the second is made. The values set inside differ from
    // those expected afterwards, or the checks below would pass without any reset.
    engine::Engine first{testing_support::TestOptions()};
    Game::HasLoaded = true;
    Game::IsTestChar = true;
    Game::preCharacter = 3;
    Game::preCharacterSkin = 2;
    SaveMeManager::IncrementNumberOfUsedKeys();
    UIScreenController::isGetBtnPressed = true;
    engine::ui::Root::dragThreshold = 5.0f;
    // Anything not null: each dangles once the engine is gone.
    IngameScreen::instance = reinterpret_cast<IngameScreen*>(&first);
    ANALYTICS::instance = reinterpret_cast<ANALYTICS*>(&first);
    UpgradeScreen::instance = reinterpret_cast<UpgradeScreen*>(&first);
    ChoicPowerUpPopUp::instance = reinterpret_cast<ChoicPowerUpPopUp*>(&first);
    // NameToLayer gives -1 for a name it does not know, so -1 below means the name went with the
    // first engine.
    engine::LayerMask::SetLayerName(30, "OnlyInTheFirst");
    // Loading fills the catalogue; the check below reads Catalogue() without loading, so it would
    // see entries left from here.
    ASSERT_FALSE(DoubleSkillData::LoadDoubleSkill().empty());
    // Answers every key with the same text, so a lookup that outlived its engine would show up as
    // "Hi" in the second label.
    engine::ui::Templates::SetTextLookup([](const std::string&) { return std::optional<std::string>("Hi"); });
    ASSERT_EQ(LabelFromKey(first), "Hi");
  }
  engine::Engine second{testing_support::TestOptions()};
  EXPECT_FALSE(Game::HasLoaded);
  EXPECT_FALSE(Game::IsTestChar);
  EXPECT_EQ(Game::preCharacter, 0);
  EXPECT_EQ(Game::preCharacterSkin, 0);
  EXPECT_EQ(SaveMeManager::GetNumberOfKeysToSaveMe(), 1);
  EXPECT_EQ(SaveMeManager::GetNumberOfSavMe(), 0);
  EXPECT_FALSE(UIScreenController::isGetBtnPressed);
  EXPECT_FLOAT_EQ(engine::ui::Root::dragThreshold, 30.0f);
  EXPECT_EQ(IngameScreen::instance, nullptr);
  EXPECT_EQ(ANALYTICS::instance, nullptr);
  EXPECT_EQ(UpgradeScreen::instance, nullptr);
  EXPECT_EQ(ChoicPowerUpPopUp::instance, nullptr);
  EXPECT_EQ(engine::LayerMask::NameToLayer("OnlyInTheFirst"), -1);
  EXPECT_TRUE(DoubleSkillData::Catalogue().empty());
  EXPECT_EQ(LabelFromKey(second), "Hello");
}

// Listeners that stay for an event's whole life stay for one engine's life:
// the next engine's run, screens and track raise to no one of the last.
TEST(SessionStatics, EventsSharedByAClassBelongToOneEngine) {
  // Declared ahead of both engines, since the listeners hold a reference to it and the test does
  // not take them off itself.
  int heard = 0;
  auto listen = [&heard] {
    Game::OnGameStarted().AddForever([&heard] { ++heard; });
    Game::OnGameEnded().AddForever([&heard] { ++heard; });
    UIScreenController::OnNavigateToScreen().AddForever([&heard](const std::string&) { ++heard; });
    UIScreenController::OnApplicationResumed().AddForever([&heard] { ++heard; });
    SlideinPowerupHelper::OnHeadstartActivated().AddForever([&heard] { ++heard; });
    SlideinPowerupHelper::OnScoreBoostActivated().AddForever([&heard] { ++heard; });
    engine::ui::TouchArea::onAnyClick().AddForever([&heard] { ++heard; });
    for (auto* event : {&TrackPiece::onWillTurnNextSegment(), &TrackPiece::onDoTurn(), &TrackPiece::onDoTurnEnd(),
                        &TrackPiece::onEnvSetChange()})
      event->AddForever([&heard](TrackPiece*, int) { ++heard; });
  };
  auto raise = [] {
    Game::OnGameStarted().Raise();
    Game::OnGameEnded().Raise();
    UIScreenController::OnNavigateToScreen().Raise("FrontUI");
    UIScreenController::OnApplicationResumed().Raise();
    SlideinPowerupHelper::OnHeadstartActivated().Raise();
    SlideinPowerupHelper::OnScoreBoostActivated().Raise();
    engine::ui::TouchArea::onAnyClick().Raise();
    // The four track events share one type, so pointers to them fit one list. A null piece will
    // do, as the listeners ignore their arguments.
    for (auto* event : {&TrackPiece::onWillTurnNextSegment(), &TrackPiece::onDoTurn(), &TrackPiece::onDoTurnEnd(),
                        &TrackPiece::onEnvSetChange()})
      event->Raise(nullptr, 1);
  };
  {
    engine::Engine first{testing_support::TestOptions()};
    listen();
    raise();
    // Seven events raised one by one plus the four of the track make 11. Without this check, the
    // zero below could also mean that nobody had ever listened.
    EXPECT_EQ(heard, 11);
  }
  heard = 0;
  engine::Engine second{testing_support::TestOptions()};
  // No listen() under the second engine: any count here would come from a listener of the first.
  raise();
  EXPECT_EQ(heard, 0);
}
