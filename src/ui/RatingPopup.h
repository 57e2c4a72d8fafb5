// Asks, after the player's second run, for a rating in the app store.
#pragma once

#include "ui/UIBaseScreen.h"

#include <functional>
#include <string>

class RatingPopup : public UIBaseScreen {
 public:
  // The game's store page (a setting of the build).
  std::string storeAddress = "market://details?id=com.timberline.dash";
  // The platform's way to open an address; without one the wish is logged.
  static std::function<void(const std::string&)> openAddress;

  void Init() override;
  void OkClicked();
};
