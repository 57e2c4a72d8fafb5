// The play scene as the runner builds it, driven frame by frame, with a
// player's hand: taps land on the screens' buttons through the same touch
// input the front end fills in.
#pragma once

#include "TestEngine.h"
#include "app/Bot.h"
#include "app/Options.h"
#include "app/PlayScene.h"
#include "character/Character.h"
#include "common/Strings.h"
#include "engine/Engine.h"
#include "profile/PlayerInfo.h"
#include "progression/RewardManager.h"
#include "run/Game.h"
#include "run/GameStats.h"
#include "run/Running.h"
#include "run/SaveMeManager.h"
#include "services/Ads_Manager.h"
#include "services/ScriptedAdProvider.h"
#include "ui/ScreenButtons.h"
#include "ui/UIScreenController.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace ui_test {

constexpr double kStep = 1.0 / 60.0;

// A fresh folder for a profile that really saves.
inline std::string FreshDataDir(const std::string& tag) {
  auto p = std::filesystem::temp_directory_path() /
           ("runner-ui-" + tag + "-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::filesystem::remove_all(p);
  std::filesystem::create_directories(p);
  return p.string();
}

struct PlayScene {
  engine::Engine e;
  Game* game = nullptr;
  UIScreenController* ui = nullptr;
  Character* character = nullptr;
  RunnerBot* bot = nullptr;
  // The advertising network: every load fills at once and a show is watched
  // to its end at once, taking the app's focus meanwhile as a phone's does.
  ads::ScriptedAdProvider* adScript = nullptr;
  int finger = 0;

  explicit PlayScene(const std::string& dataDir = "") : e(testing_support::TestOptions(dataDir)) {
    e.Service<common::Strings>().Load(e.resources(), "English");
    auto script = std::make_unique<ads::ScriptedAdProvider>();
    adScript = script.get();
    adScript->appPause = [this](bool paused) { e.SetPaused(paused); };
    Ads_Manager::Instance().UseProvider(std::move(script));
    app::BuildPlayScene(e, app::Options{});
    // A player who has done the tutorial; the tutorial's own tests take it back.
    PlayerInfo::Instance().SetTutorialCompleted(true);
    character = Character::Instance();
    // Deaths come when a test asks for them: the bot keeps the runner alive
    // and leaves the screens to the test.
    bot = e.scene().FindObjectOfType<RunnerBot>();
    bot->playing = true;
    bot->pressScreens = false;
    Frame();  // the scene starts: the menu is staged
    game = Game::Instance();
    ui = UIScreenController::Instance();
  }

  void Frame(double dt = kStep) { e.Frame(dt); }
  void Frames(int n) { testing_support::Frames(e, n, kStep); }
  void Seconds(double s) { testing_support::Seconds(e, s, kStep); }
  // Frames until done holds; how many it took, or -1 after max.
  int FramesUntil(const std::function<bool()>& done, int max = 3000) {
    for (int i = 1; i <= max; ++i) {
      Frame();
      if (done()) return i;
    }
    return -1;
  }

  // A finger down and up on the button, one frame each. False when the
  // button cannot be pressed now (not shown, covered, or another screen has the input).
  bool Tap(const std::string& screen, const std::string& button) {
    auto p = ::ui::ButtonScreenPoint(screen, button);
    if (!p) return false;
    ++finger;
    e.input().TouchDown(finger, *p);
    Frame();
    e.input().TouchUp(finger, *p);
    Frame();
    return true;
  }
  bool CanTap(const std::string& screen, const std::string& button) const {
    return ::ui::ButtonScreenPoint(screen, button).has_value();
  }

  bool Running() const { return game->characterState == game->running; }
  std::string Top() const { return ui->GetTopScreenName(); }
  std::string Popup() const { return ui->GetCurrentPopupName(); }

  // Play on the menu, through the intro.
  void Play() {
    ASSERT_TRUE(Tap("FrontUI", "PlayButton"));
    ASSERT_GT(FramesUntil([this] { return Running(); }), 0);
  }
  // A critical hit; the revive offer is up once the runner has landed.
  void Die() {
    character->OnCriticalHit.Raise(Character::CriticalHitType::Gear);
    ASSERT_GT(FramesUntil([this] { return Popup() == "SaveMePopup"; }), 0);
  }
  PlayerInfo& profile() { return PlayerInfo::Instance(); }
  GameStats& stats() { return GameStats::Instance(); }
  Ads_Manager& ads() { return Ads_Manager::Instance(); }
};

struct PlayFixture : ::testing::Test, PlayScene {};

}  // namespace ui_test
