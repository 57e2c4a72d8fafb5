// "CelebrationPopup": opens the mystery boxes waiting in the profile and
// shows each reward (and a new character or best score, without a box),
// pays it, and waits for a tap before the next. Only the first box of a set
// waits for a tap to open; the rest follow on their own. When the set is
// done the popup closes itself, or shows the rewards still waiting when
// several celebrations may show in a row.
#pragma once

#include "engine/Routine.h"
#include "progression/CelebrationReward.h"
#include "ui/UIBaseScreen.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Transform;
}
namespace engine::ui {
class Label;
class TouchArea;
class Widget;
}  // namespace engine::ui
class CelebrationStage;

class CelebrationPopup : public UIBaseScreen {
 public:
  CelebrationPopup() { SetTicks(true, false); }
  void Init() override;
  void Show() override;
  void Hide() override;
  void Update() override;

  // The open button's press and release; a release starts the sequence.
  void OnPressed();
  void OnReleased();
  void StartOneStepUnlock() { OnReleased(); }
  // The continue tap while a reward waits for one.
  void OnContinue();

  void SetupCelebrationScreen();
  bool IsTwoStepsCelebration() const { return hasBox_; }
  static void PayoutReward(const CelebrationReward& reward);
  // The sprite that stands for the reward.
  static std::string ChooseRewardPrefab(const CelebrationReward& reward);
  // The caption's two lines.
  struct Caption {
    std::string big, sub;
    bool shown = true;
  };
  static Caption CaptionFor(const CelebrationReward& reward, const std::string& characterName);

  // The character catalogue's name for a character and outfit; by default
  // the character's own name.
  std::function<std::string(const CelebrationReward&)> characterName;

  // The set on show and where the sequence is (tests and staging).
  const std::vector<CelebrationReward>& rewardsToUnlock() const { return rewardsToUnlock_; }
  int currentReward() const { return currentReward_; }
  int chestRewardCount() const { return chestRewardCount_; }
  bool anotherReward() const { return anotherReward_; }
  bool hasBox() const { return hasBox_; }
  bool celebrationHasStarted() const { return celebrationHasStarted_; }
  bool isWaitingForInput() const { return isWaitingForInput_; }
  bool openButtonEnabled() const { return openEnabled_; }
  int rewardsPaid() const { return rewardsPaid_; }
  const CelebrationStage* stage() const { return stage_; }

 private:
  engine::Routine RewardSequence(CelebrationReward reward);
  engine::Routine Animate(float seconds, std::function<void(float)> step);
  void UpdateGui(const CelebrationReward& reward);
  void MoveNextBoxToFront();
  void FinishOpening();
  void SetOpenButton(bool on);
  void SetHint(const std::string& text, float alpha);
  void ResetStage();
  // The box pops or a runner shows: its sound, the music dipped under it.
  void PlaySound(std::string_view clip);
  float UnitsHigh() const;
  std::string CharacterName(const CelebrationReward& reward) const;

  std::vector<CelebrationReward> rewardsToUnlock_;
  int numberOfRewards_ = 0;
  int currentReward_ = 0;
  int chestRewardCount_ = 0;
  bool anotherReward_ = true;
  bool hasBox_ = false;
  bool isFingerPressed_ = false;
  bool celebrationHasStarted_ = false;
  bool isWaitingForInput_ = false;
  bool skipWaitBackButtonPressed_ = false;
  bool continueTapped_ = false;
  bool openEnabled_ = false;
  int rewardsPaid_ = 0;
  float timeScaleBefore_ = 1.0f;
  engine::RoutineId sequence_ = 0;

  engine::ui::Widget* chestBackground_ = nullptr;
  engine::ui::Widget* otherBackground_ = nullptr;
  CelebrationStage* stage_ = nullptr;
  engine::Transform* boxParent_ = nullptr;
  engine::ui::Widget* caption_ = nullptr;
  engine::ui::Label* bigLabel_ = nullptr;
  engine::ui::Label* subLabel_ = nullptr;
  engine::ui::Label* hint_ = nullptr;
  engine::ui::Widget* highScore_ = nullptr;
  engine::ui::Label* highScoreLabel_ = nullptr;
  engine::ui::TouchArea* openButton_ = nullptr;
  engine::ui::TouchArea* continueButton_ = nullptr;
};
