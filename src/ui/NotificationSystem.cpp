/*
 * Decides whether a page's notification icon is lit. The front page counts afresh what the player
 * can afford, while the game-over page reads a flag that OnNewHighScore stored earlier. Both
 * stored flags are kept in the preferences as 0 or 1, and a missing one reads as off.
 */
#include "ui/NotificationSystem.h"

#include "common/SingleInstance.h"
#include "engine/Engine.h"
#include "profile/PlayerInfo.h"
#include "progression/CharacterThemes.h"
#include "progression/PurchaseHandler.h"
#include "ui/UIBaseScreen.h"
#include "ui/UIScreenController.h"

NotificationSystem& NotificationSystem::Instance() { return common::Service<NotificationSystem>(); }

int NotificationSystem::PurchasableCharacters() const {
  const PlayerInfo& profile = PlayerInfo::Instance();
  const Characters& catalogue = Characters::Instance();
  int count = 0;
  // Each price is held against the whole balance, not what earlier items would leave: with 1000
  // coins, two items at 800 count as 2.
  auto affordable = [&profile](PurchasePrice p) {
    switch (p.currency) {
      case PurchasePrice::Currency::coins: return p.amount <= profile.amountOfCoins();
      case PurchasePrice::Currency::keys: return p.amount <= profile.amountOfKeys();
      case PurchasePrice::Currency::none: return false;
    }
    return false;
  };
  for (Characters::CharacterType c : catalogue.characterOrder) {
    bool owned = profile.IsCollectionComplete(c);
    if (!owned) {
      // Index 0 is the character itself. Its themes, from 1 up to and including CountFor, are
      // counted only once it is owned.
      count += affordable(PurchaseHandler::CharacterPrice(c, 0)) ? 1 : 0;
      continue;
    }
    for (int o = 1; o <= CharacterThemes::Instance().CountFor(c); ++o)
      if (!profile.IsThemeUnlockedForCharacter(c, o) && affordable(PurchaseHandler::CharacterPrice(c, o))) ++count;
  }
  return count;
}

int NotificationSystem::PurchasableUpgrades() const {
  int count = 0;
  const PlayerInfo& profile = PlayerInfo::Instance();
  // The first four kinds, as the badge has always counted them.
  for (PropType type : {PropType::doubleMultiplier, PropType::coinmagnet, PropType::flypack, PropType::shield}) {
    if (!profile.IsTiered(type)) continue;
    int price = PurchaseHandler::UpgradePriceFor(type);
    // A price of zero counts as affordable, a negative one does not.
    if (price >= 0 && price <= profile.amountOfCoins()) ++count;
  }
  return count;
}

// Must run while the profile still holds the old weekly best, because an equal score turns the
// flag off, as does a lower one.
void NotificationSystem::OnNewHighScore(int score) { SetNewHighScore(score > PlayerInfo::Instance().weeklyHighestScore()); }

bool NotificationSystem::newHighScore() const { return engine::Engine::Current().prefs().GetInt("NewHighScore", 0) == 1; }

void NotificationSystem::SetNewHighScore(bool on) { engine::Engine::Current().prefs().SetInt("NewHighScore", on ? 1 : 0); }

bool NotificationSystem::taskSetCompleted() const {
  return engine::Engine::Current().prefs().GetInt("TaskSetCompleted", 0) == 1;
}

void NotificationSystem::SetTaskSetCompleted(bool on) {
  engine::Engine::Current().prefs().SetInt("TaskSetCompleted", on ? 1 : 0);
}

void NotificationSystem::SetNotificationIconsForThisPage(const std::string& page) {
  UIScreenController* ui = UIScreenController::Instance();
  UIBaseScreen* screen = ui ? ui->GetScreenFromCache(page) : nullptr;
  if (!screen) return;
  engine::Transform* icon = screen->transform()->FindDeep("NotificationIcon");
  if (!icon) return;
  // Pages other than the two below have their icon switched off.
  bool show = false;
  if (page == "FrontUI") show = PurchasableCharacters() + PurchasableUpgrades() > 0;
  if (page == "GameoverUI") show = newHighScore();
  icon->gameObject()->SetActive(show);
}
