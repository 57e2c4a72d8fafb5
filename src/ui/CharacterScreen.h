// The character screen ("CharacterScreen"): the runners in list order on
// the menu stage, the shown one turning in the outfit picked below it. The
// action button buys, selects or explains the lock; an unowned runner may be
// tried for one run. A runner or outfit just unlocked cheers on the stage
// under a short banner.
#pragma once

#include "engine/Event.h"
#include "progression/Characters.h"
#include "ui/CharacterScreenSelectButton.h"
#include "ui/UIBaseScreen.h"
#include "ui/Wallet.h"

#include <vector>

namespace engine::ui {
class Label;
class Sprite;
class TouchArea;
}  // namespace engine::ui

class CharacterScreen : public UIBaseScreen {
 public:
  using State = CharacterScreenSelectButton::ButtonStates;
  static constexpr int kOutfitButtons = 4;  // the own look and up to three outfits

  CharacterScreen() { SetTicks(true, false); }
  // Set when a character was selected elsewhere: the next show centres on it.
  bool forceCenterOnCurrentlySelectedCharacter = false;

  void Init() override;
  void Show() override;
  void Hide() override;
  void Update() override;

  void ShowCharacter(int index, int outfit);
  void Next() { Step(+1); }
  void Previous() { Step(-1); }
  void ActionClicked();
  void TryClicked();
  // What the shown runner and outfit offer now.
  State state() const { return state_; }
  int shownIndex() const { return index_; }
  int shownOutfit() const { return outfit_; }
  Characters::CharacterType shownCharacter() const;
  // The unlock's cheer and banner; the figure faces the player while it lasts.
  void ShowUnlockAnimation(Characters::CharacterType character, int outfit);
  bool celebrating() const { return celebrateLeft_ > 0.0f; }
  static constexpr float kCelebrateSeconds = 2.6f;
  float previewYaw() const { return yaw_; }
  void SetPreviewYaw(float degrees) { yaw_ = degrees; }

 private:
  void Step(int delta);
  void Refresh();
  void EndCelebration();

  int index_ = 0;
  int outfit_ = 0;
  float yaw_ = 180.0f;  // facing the camera
  float celebrateLeft_ = 0.0f;
  engine::Transform* unlockBanner_ = nullptr;
  State state_ = State::select;
  engine::SubscriptionSet showing_;
  engine::ui::Label* name_ = nullptr;
  engine::ui::Label* outfitName_ = nullptr;
  engine::ui::Label* index_label_ = nullptr;
  engine::ui::Label* action_ = nullptr;
  engine::ui::Label* note_ = nullptr;
  Wallet wallet_;
  engine::ui::Sprite* priceIcon_ = nullptr;
  engine::ui::TouchArea* actionButton_ = nullptr;
  engine::Transform* tryButton_ = nullptr;
  std::vector<engine::Transform*> outfitButtons_;
};
