// Badges: what deserves a mark on the front menu (something the player can
// afford) and on the game-over screen (a new high score). The flags live in
// the preferences so they survive a restart.
#pragma once

#include <string>

class NotificationSystem {
 public:
  static NotificationSystem& Instance();

  // Characters (and their outfits) and upgrades the player can afford now.
  int PurchasableCharacters() const;
  int PurchasableUpgrades() const;
  // The run's final score beat the week's best ("NewHighScore").
  void OnNewHighScore(int score);
  bool newHighScore() const;
  void SetNewHighScore(bool on);
  // A mission set was completed ("TaskSetCompleted").
  bool taskSetCompleted() const;
  void SetTaskSetCompleted(bool on);
  // Shows or hides the page's badge (its node "NotificationIcon").
  void SetNotificationIconsForThisPage(const std::string& page);
};
