// Offers coins for a video when a player comes back to the menu from a run:
// at most once a day, not before a few runs, and only while a video is
// ready, so the offer never leads to a failed show.
#pragma once

#include "ui/UIBaseScreen.h"

#include <cstdint>

class WatchVideoPopup : public UIBaseScreen {
 public:
  static constexpr const char* kName = "WatchVideoPopup";
  // A first few runs are the player's own.
  static constexpr int kRunsBeforeOffer = 3;

  // Queues the offer when it is due and stamps the day; true when queued.
  static bool OfferIfDue();
  // Whether the offer was already made on the UTC day of `nowUtcSeconds`.
  static bool ShownOnDay(int64_t nowUtcSeconds);

  void Init() override;
  void Show() override;
  void WatchClicked();
};
