/*
 * Turns a press of the back key into the action chosen for this component. Update decides whether
 * this screen may answer, and Press acts: the two revive popups are closed here together with
 * their run bookkeeping, while the other kinds become a named message sent down from the target
 * object.
 */
#include "ui/BackBtn.h"

#include "engine/Engine.h"
#include "run/Game.h"
#include "run/Revive.h"
#include "run/SaveMeManager.h"
#include "ui/SaveMePopup.h"
#include "ui/UIBaseScreen.h"
#include "ui/UIButtonChangeScreen.h"
#include "ui/UIMessages.h"
#include "ui/UIScreenController.h"

// These strings are matched as message names by their receivers, so renaming one here breaks the
// link without a compile error. Press does not use the last two, since it handles those kinds
// itself.
const char* BackBtn::MessageName(ScreenChangeType type) {
  switch (type) {
    case ScreenChangeType::PushScreen: return "PushScreen";
    case ScreenChangeType::SwitchScreen: return "SwitchScreen";
    case ScreenChangeType::BackToPrevious: return "BackToPrevious";
    case ScreenChangeType::QueuePopup: return "QueuePopup";
    case ScreenChangeType::ClosePopup: return "ClosePopup";
    case ScreenChangeType::ExitGame: return "ExitGame";
    case ScreenChangeType::SaveMePopup: return "CloseSaveMe";
    case ScreenChangeType::NotEnoughCurrency: return "CloseNotEnoughCurrency";
  }
  return "BackToPrevious";
}

void BackBtn::Update() {
  if (!engine().input().backKeyDown()) return;
  UIScreenController* ui = UIScreenController::Instance();
  // CelebrationPopup reads the back key in its own Update, so answering here too would make one
  // press count twice.
  if (ui && ui->GetCurrentPopupName() == "CelebrationPopup") return;
  // Without a screen above this object neither test below applies, and the key is answered.
  auto* screen = gameObject()->GetComponentInParent<UIBaseScreen>(true);
  if (screen && ui && !ui->HasInput(screen)) return;
  if (screen && !screen->isActive) return;
  Press();
}

void BackBtn::Press() {
  UIScreenController* ui = UIScreenController::Instance();
  switch (screenChangeType) {
    case ScreenChangeType::SaveMePopup:
      // The back key declines as the button does, with its first second ignored.
      if (auto* offer = gameObject()->GetComponentInParent<::SaveMePopup>(true); offer && offer->DeclineLocked()) return;
      if (ui) ui->ClosePopup();
      if (Revive* revive = Revive::Instance()) revive->SendSkipRevive();
      SaveMeManager::ResetSaveMeForNewRun();
      return;
    case ScreenChangeType::NotEnoughCurrency:
      if (ui) ui->ClosePopup();
      // Outside a run there is no revive to decline, so closing the popup is enough.
      if (Game* game = Game::Instance(); game && game->IsInGame) {
        if (Revive* revive = Revive::Instance()) revive->SendSkipRevive();
        SaveMeManager::ResetSaveMeForNewRun();
      }
      return;
    case ScreenChangeType::PushScreen:
    case ScreenChangeType::SwitchScreen:
    case ScreenChangeType::BackToPrevious:
    case ScreenChangeType::QueuePopup:
    case ScreenChangeType::ClosePopup:
    case ScreenChangeType::ExitGame:
      if (engine::GameObject* to = MessageTarget(target, remembered_))
        SendMessageDown(*to, MessageName(screenChangeType), gameObject());
      return;
  }
}
