#include "progression/FreeRewardManager.h"

#include "common/SingleInstance.h"
#include "ui/UIScreenController.h"

FreeRewardManager& FreeRewardManager::Instance() { return common::Service<FreeRewardManager>(); }

void FreeRewardManager::SetFreeRewardType(FreeRewardType type, int num, bool showAd, bool showAdDelay,
                                          bool useCloseBtn, std::function<void()> getCallback,
                                          std::function<void()> closeCallback) {
  data_ = FreeRewardPopupData{type, num, showAd, showAdDelay, useCloseBtn, std::move(getCallback), std::move(closeCallback)};
  if (UIScreenController* ui = UIScreenController::Instance()) ui->PushPopup("GetFreeRewardPopup");
}
