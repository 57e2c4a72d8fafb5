// Once a day, on the way from a finished run back to the menu: coins for
// watching an advertisement, or a close button for the player who would rather not.
#pragma once

#include "ui/UIBaseScreen.h"

class WatchVideoPopup : public UIBaseScreen {
 public:
  // Queues the popup unless it was offered already on this local day.
  static void OfferOnceADay();

  void Init() override;
  void Show() override;
  void WatchClicked();
};
