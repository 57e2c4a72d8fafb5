// Where a screen's button is on the display, so a player stand-in (the
// tests, a bot) can press it with a real touch. Buttons are found by their
// node names, which the templates keep stable:
//   FrontUI: PlayButton, FreeCoinsButton, FreeGemsButton, MissionsButton, SkillButton, SettingsButton
//   IngameUI: PauseButton, HelmetButton, SlideinButton0 (head start), SlideinButton1 (score booster)
//   PauseUI: ResumeButton, RestartButton, MenuButton, SettingsButton
//   SaveMePopup: WatchVideoBtn, UseKeysBtn, CancelButton
//   GameoverUI: PlayButton, MenuButton, DoubleBtnBox (ClickCatcherBox skips the count)
//   SettingsPopup: SoundToggle, CloseButton; Task_popup: CloseButton
//   CelebrationPopup: CollectButton; GetFreeRewardPopup: GetButton, CloseButton; RatingPopup: OkButton
//   ChoicPowerUpPopUp: CloseButton, each row's SkillUse
//   NotEnoughCurrencyPopup, WatchVideoPopup: WatchButton, CloseButton; CoinsUI_quick: CoinBoxButton, CloseButton
#pragma once

#include "engine/Math.h"

#include <optional>
#include <string>

namespace ui {

// The centre of the button in screen pixels (origin bottom-left) while the
// player could press it: its screen or popup is the one taking input and
// the button is shown and interactable. Nothing otherwise.
std::optional<engine::Vec2> ButtonScreenPoint(const std::string& screen, const std::string& button);

}  // namespace ui
