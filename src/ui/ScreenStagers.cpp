#include "ui/ScreenStagers.h"

#include "character/Character.h"
#include "engine/Engine.h"
#include "engine/ui/Staging.h"
#include "pickups/CharacterAttachmentCollection.h"
#include "pickups/Helmet.h"
#include "profile/PlayerInfo.h"
#include "progression/HelmetThemes.h"
#include "progression/AchievesManager.h"
#include "progression/FreeRewardManager.h"
#include "progression/PurchaseHandler.h"
#include "progression/RewardManager.h"
#include "progression/TasksManager.h"
#include "ui/CelebrationPopup.h"
#include "run/Game.h"
#include "run/GameStats.h"
#include "run/Revive.h"
#include "run/Running.h"
#include "run/SaveMeManager.h"
#include "ui/ChoicPowerUpPopUp.h"
#include "ui/CharacterScreen.h"
#include "ui/GameOverScreen.h"
#include "ui/HelmScreen.h"
#include "ui/IngameScreen.h"
#include "ui/NotEnoughCurrencyPopup.h"
#include "services/TopRunManager.h"
#include "ui/AdOverlay.h"
#include "ui/GameOverScreen.h"
#include "ui/IngameScreen.h"
#include "ui/RankScreen.h"
#include "ui/UIScreenController.h"

#include <functional>

namespace ui {
namespace {

constexpr double kStep = 1.0 / 60.0;

struct Stage {
  engine::Engine& e;
  Game* game = nullptr;
  UIScreenController* ui = nullptr;

  // One frame starts the scene: the menu is staged and "FrontUI" is up.
  bool Begin() {
    e.Frame(kStep);
    game = Game::Instance();
    ui = UIScreenController::Instance();
    if (!game || !ui) {
      engine::Log::Error("Staging needs the play scene.");
      return false;
    }
    // A profile that lives only in memory (no --data-dir) gets a player's
    // believable history; a real one is shown as it is.
    PlayerInfo& profile = PlayerInfo::Instance();
    if (e.options().dataDir.empty() && profile.numberOfRuns() == 0) {
      profile.SetAmountOfCoins(12450);
      profile.SetAmountOfKeys(23);
      profile.ResetHighestScoreTo(9870);
      profile.SetNumberOfRuns(14);
      profile.SetTutorialCompleted(true);
      ui->PushScreen("FrontUI");  // shown again with those numbers
    }
    return true;
  }
  bool Until(const std::function<bool()>& done, double seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kStep); ++i) {
      if (done()) return true;
      e.Frame(kStep);
    }
    return done();
  }
  void Seconds(double s) {
    for (int i = 0; i < static_cast<int>(s / kStep); ++i) e.Frame(kStep);
  }
  // Play pressed; the run's intro done and some track behind the runner.
  bool Run(double seconds) {
    SaveMeManager::ResetSaveMeForNewRun();
    game->StartNewRun(false);
    ui->PushScreen("IngameUI");
    if (!Until([this] { return game->characterState == game->running; }, 10.0)) return false;
    Seconds(seconds);
    return true;
  }
  // A hit; the revive offer is up once the runner has landed.
  bool Die() {
    if (Character* c = Character::Instance()) c->OnCriticalHit.Raise(Character::CriticalHitType::Gear);
    return Until([this] { return ui->GetCurrentPopupName() == "SaveMePopup"; }, 5.0);
  }
};

// A helmet put on in the run ("IngameUI/helmet", not a screen of its own):
// the figure wears its model in the look of its worn theme. An in-memory
// profile wears a bought one.
bool WearHelmetInRun(Stage& s) {
  PlayerInfo& profile = PlayerInfo::Instance();
  if (s.e.options().dataDir.empty()) {
    const auto kind = Helmets::HelmType::rocket;
    const auto theme = HelmetThemes::GetThemeIdentifier(kind, 1);
    profile.SetCurrentHelmet(kind);
    profile.UnlockTheme(kind, theme);
    profile.HelmetUserData().SetThemeActive(kind, theme, true);
  }
  profile.IncreaseUpgradeAmount(PropType::helmet, 1);
  if (!s.Run(1.0)) return false;
  s.game->attachment->Add(s.game->attachment->helmet);
  s.Seconds(0.2);
  return s.game->attachment->helmet->isActive;
}

using Body = std::function<bool(Stage&)>;

const std::vector<std::pair<std::string, Body>>& Table() {
  static const std::vector<std::pair<std::string, Body>> t = {
      {"FrontUI", [](Stage&) { return true; }},
      {"IngameUI",
       [](Stage& s) {
         // Play pressed: the frames of the screenshot run the intro and the run's first metres.
         SaveMeManager::ResetSaveMeForNewRun();
         s.game->StartNewRun(false);
         if (!s.ui->PushScreen("IngameUI")) return false;
         if (IngameScreen* hud = IngameScreen::instance) hud->collectionCoins = 0.6f * hud->ChargeNeeded();
         return true;
       }},
      {"PauseUI",
       [](Stage& s) {
         if (!s.Run(4.0)) return false;
         GameStats::Instance().SetCoins(64);
         return s.ui->PushScreen("PauseUI");
       }},
      {"SaveMePopup",
       [](Stage& s) {
         // The second death of a run: both ways of paying are offered.
         if (!s.Run(3.0)) return false;
         SaveMeManager::IncrementNumberOfUsedKeys();
         return s.Die();
       }},
      {"GameoverUI",
       [](Stage& s) {
         if (!s.Run(3.0)) return false;
         GameStats& stats = GameStats::Instance();
         stats.SetScore(8120);
         stats.SetCoins(187);
         stats.SetGems(2);
         // A run that beats the best, so the screen shows all it can.
         if (s.e.options().dataDir.empty()) PlayerInfo::Instance().ResetHighestScoreTo(7650);
         if (!s.Die()) return false;
         s.ui->ClosePopup();
         if (Revive* revive = Revive::Instance()) revive->SendSkipRevive();
         if (!s.Until([&s] { return s.ui->GetTopScreenName() == "GameoverUI"; }, 2.0)) return false;
         auto* over = s.ui->GetScreen<GameOverScreen>("GameoverUI");
         return s.Until([over] { return over && !over->IsCountingUpCoins(); }, 10.0);
       }},
      {"SettingsPopup",
       [](Stage& s) {
         s.ui->QueuePopup("SettingsPopup");
         return s.ui->GetCurrentPopupName() == "SettingsPopup";
       }},
      {"CelebrationPopup",
       [](Stage& s) {
         // A box won and tapped open: its reward out, captioned, waiting for the continue tap.
         RewardManager::AddRewardToUnlock(CelebrationRewardOrigin::Chest);
         s.ui->QueuePopup("CelebrationPopup");
         auto* c = s.ui->GetScreen<CelebrationPopup>("CelebrationPopup");
         if (!c) return false;
         c->OnPressed();
         c->OnReleased();
         return s.Until([c] { return c->isWaitingForInput(); }, 10.0);
       }},
      {"Task_popup",
       [](Stage& s) {
         TasksManager& tasks = TasksManager::Instance();
         // The first set part way: a skip on offer, nothing just completed.
         tasks.PlayerDidThis(TaskTarget::Jump, 12);
         tasks.PlayerDidThis(TaskTarget::Roll, 7);
         tasks.PlayerDidThis(TaskTarget::Score, 800);
         s.ui->QueuePopup("Task_popup");
         return s.ui->GetCurrentPopupName() == "Task_popup";
       }},
      {"AchievementPopup",
       [](Stage& s) {
         // A few on their way, one to collect.
         AchievesManager& a = AchievesManager::Instance();
         a.DidAchivements(AchieveType::NoviceRunner, 700);
         a.DidAchivements(AchieveType::Sprinter, 1800);
         a.DidAchivements(AchieveType::knight, 420);
         s.ui->QueuePopup("AchievementPopup");
         return s.ui->GetCurrentPopupName() == "AchievementPopup";
       }},
      {"WeeklyPopUp",
       [](Stage& s) {
         AchievesManager& a = AchievesManager::Instance();
         a.EnsureWeeklySet();
         for (const Achieves& t : PlayerInfo::Instance().CurrentWeeklyTaks()) a.DidWeeklyTasks(t.type, static_cast<int>(t.aim / 2) + 1);
         if (!PlayerInfo::Instance().CurrentWeeklyTaks().empty())
           a.DidWeeklyTasks(PlayerInfo::Instance().CurrentWeeklyTaks()[0].type, 1000000);
         s.ui->QueuePopup("WeeklyPopUp");
         return s.ui->GetCurrentPopupName() == "WeeklyPopUp";
       }},
      {"GetFreeRewardPopup",
       [](Stage& s) {
         FreeRewardManager::Instance().SetFreeRewardType(FreeRewardType::viewcoins, 100, false, false, true, nullptr,
                                                         nullptr);
         return s.ui->GetCurrentPopupName() == "GetFreeRewardPopup";
       }},
      {"RatingPopup",
       [](Stage& s) {
         s.ui->QueuePopup("RatingPopup");
         return s.ui->GetCurrentPopupName() == "RatingPopup";
       }},
      {"ChoicPowerUpPopUp",
       [](Stage& s) {
         // A player some way in: three skills open, the sprint chosen.
         if (s.e.options().dataDir.empty()) PlayerInfo::Instance().SetTaskCompletedSum(12);
         s.ui->QueuePopup("ChoicPowerUpPopUp");
         if (auto* popup = ChoicPowerUpPopUp::instance)
           for (ChoicPoweUpButton* b : popup->choicPoweUpButtons)
             if (b->_data.skillType == DoubleSkillType::Sprint) b->OnClickUserSkill();
         return s.ui->GetCurrentPopupName() == "ChoicPowerUpPopUp";
        }},
      {"CharacterScreen",
       [](Stage& s) {
         // A runner the player does not own yet, turned three-quarters to the
         // camera by the time a two-second screenshot is taken.
         if (!s.ui->PushScreen("CharacterScreen")) return false;
         if (auto* screen = s.ui->GetScreen<CharacterScreen>("CharacterScreen")) {
           screen->ShowCharacter(3, 0);
           screen->SetPreviewYaw(120.0f);
         }
         return true;
       }},
      {"CharacterScreen/unlock",
       [](Stage& s) {
         // A runner just bought, cheering; best taken some 40 frames in.
         if (!s.ui->PushScreen("CharacterScreen")) return false;
         auto* screen = s.ui->GetScreen<CharacterScreen>("CharacterScreen");
         if (!screen) return false;
         screen->ShowCharacter(3, 0);
         if (screen->state() != CharacterScreen::State::buy) return false;
         PlayerInfo& profile = PlayerInfo::Instance();
         profile.SetAmountOfCoins(profile.amountOfCoins() + PurchaseHandler::CharacterPrice(screen->shownCharacter(), 0).amount);
         screen->ActionClicked();
         return screen->celebrating();
       }},
      {"HelmScreen",
       [](Stage& s) {
         // The first helmet on sale: its price and its try show, not just the worn one.
         if (!s.ui->PushScreen("HelmScreen")) return false;
         if (auto* screen = s.ui->GetScreen<HelmScreen>("HelmScreen")) screen->ShowHelmet(1);
         return true;
       }},
      {"UpgradesUI_shop", [](Stage& s) { return s.ui->PushScreen("UpgradesUI_shop"); }},
      {"NotEnoughCurrencyPopup",
       [](Stage& s) {
         if (!s.ui->PushScreen("CharacterScreen")) return false;
         NotEnoughCurrencyPopup::Offer(NotEnoughCurrencyPopup::Currency::coins);
         return s.ui->GetCurrentPopupName() == "NotEnoughCurrencyPopup";
       }},
      {"CoinsUI_quick",
       [](Stage& s) {
         s.ui->QueuePopup("CoinsUI_quick");
         return s.ui->GetCurrentPopupName() == "CoinsUI_quick";
        }},
      {"WatchVideoPopup",
       [](Stage& s) {
         s.ui->QueuePopup("WatchVideoPopup");
         return s.ui->GetCurrentPopupName() == "WatchVideoPopup";
       }},
      {"QuitPopup",
       [](Stage& s) {
         s.ui->QueuePopup("QuitPopup");
         return s.ui->GetCurrentPopupName() == "QuitPopup";
        }},
      {"RankScreen",
       [](Stage& s) {
         // The week's runs so far; the list request never answers, so the error follows the wait.
         for (int score : {9870, 4410, 7325, 1290}) TopRunManager::Instance().PushScore(score);
         if (!s.ui->PushScreen("RankScreen")) return false;
         // Shown again with a short wait, so the picture is the state after it.
         if (auto* rank = s.ui->GetScreen<RankScreen>("RankScreen")) rank->loadingSeconds = 0.5f;
         s.ui->BackToPrevious();
         if (!s.ui->PushScreen("RankScreen")) return false;
         s.Seconds(0.6);
         return s.ui->GetTopScreenName() == "RankScreen";
       }},
  };
  return t;
}

}  // namespace

void RegisterScreenStagers() {
  RegisterAdStagers();
  for (const auto& [name, body] : Table()) {
    Body b = body;
    engine::ui::RegisterScreenStager(name, [b](engine::Engine& e, const std::string&) {
      Stage s{e};
      return s.Begin() && b(s);
    });
  }
  engine::ui::RegisterScreenStager("IngameUI/helmet", [](engine::Engine& e, const std::string&) {
    Stage s{e};
    return s.Begin() && WearHelmetInRun(s);
  });
}

const std::vector<std::string>& StagedScreenNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n;
    for (const auto& [name, body] : Table()) n.push_back(name);
    return n;
  }();
  return names;
}

}  // namespace ui
