/*
 * Any refusal, early or late, only raises a flag; the frame update turns it into one error banner.
 */
#include "ui/SaveNotice.h"

#include "common/LanguageKey.h"
#include "common/Strings.h"
#include "engine/Engine.h"
#include "profile/PlayerInfo.h"
#include "ui/UISliderInController.h"

void SaveNotice::Start() {
  PlayerInfo& profile = PlayerInfo::Instance();
  listeners += profile.onSavingRefused.Add([this] { pending_ = true; });
  // Refused from the start: the load already knew.
  pending_ = !profile.savingRefused().empty();
}

// With no banner controller yet the flag stays up, so the next frame tries again.
void SaveNotice::Update() {
  if (!pending_) return;
  UISliderInController* slides = UISliderInController::Instance();
  if (!slides) return;
  slides->ShowError(engine().Service<common::Strings>().Get(common::LanguageKey::ProgressNotSaved));
  pending_ = false;
  ++shown;
}
