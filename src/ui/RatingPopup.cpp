/*
 * Sends the player to the store page if the network check passes, and closes itself on either
 * button.
 */
#include "ui/RatingPopup.h"

#include "engine/Engine.h"
#include "engine/ui/TouchArea.h"
#include "ui/UIScreenController.h"

// Shared by all instances and empty until assigned. OkClicked tests it first, because calling an
// empty std::function throws.
std::function<void(const std::string&)> RatingPopup::openAddress;

void RatingPopup::Init() {
  UIBaseScreen::Init();
  if (auto* b = TouchNode("OkButton")) listeners += b->onClick.Add([this] { OkClicked(); });
  // Asked, never pressed: "later" lets the player straight back to the game over screen.
  if (auto* b = TouchNode("LaterButton"))
    listeners += b->onClick.Add([] {
      if (UIScreenController* ui = UIScreenController::Instance()) ui->ClosePopup("RatingPopup");
    });
}

void RatingPopup::OkClicked() {
  UIScreenController* ui = UIScreenController::Instance();
  if (ui && ui->CheckNetwork()) {
    if (openAddress)
      openAddress(storeAddress);
    else
      engine::Log::Info("This platform cannot open the store page " + storeAddress + ".");
  }
  // Closes even when the network check failed and no page was opened.
  if (ui) ui->ClosePopup("RatingPopup");
}
