// The HUD ("IngameUI") shown while the runner runs: score, multiplier and
// coins, the pause button, the double skill's charge meter (a double tap
// fires the skill), the helmet button, the lean tip and the countdowns that
// resume the run after a pause or a revive. It also recomputes the run's
// score every frame it shows.
//
// Other parts reach it through `instance`: coins feed its meter, the game
// clears the charge at a run's start, the revive flow starts its countdown.
#pragma once

#include "engine/Math.h"
#include "engine/Routine.h"
#include "ui/UIBaseScreen.h"

#include <string>

namespace engine {
class Transform;
}
namespace engine::ui {
class Label;
class Sprite;
}  // namespace engine::ui

class HighestScoreHelper;

class IngameScreen : public UIBaseScreen {
 public:
  static IngameScreen* instance;

  IngameScreen() { SetTicks(true, false); }

  // Charge needed while the power-up catalogue gives none (it has not landed yet).
  static constexpr float kChargeWithoutCatalogue = 100.0f;
  static constexpr float kDoubleTapSeconds = 0.3f;
  static constexpr float kCountdownSpeed = 1.75f;  // countdown seconds per real second

  int score = -1;  // last score written to the label
  float SkillTime = 3.0f;
  float skillTime = 3.0f;  // SkillTime's default, restored after a skill
  float ShieldSkillTime = 15.0f;
  float TutorialSkillTime = 2.0f;
  float collectionCoins = 0.0f;  // charge toward the next skill
  bool canUserSkill = false;     // the meter is full
  bool inSkillTime = false;      // a skill runs
  bool isClick = true;           // the last touch was a tap (the game sets it), so a double tap may count
  bool canPlaySound = true;      // the skill-ready sound may play
  float t1 = 0.0f, t2 = 0.0f;    // real times of the last two touches
  float shake = 0.0f;            // seconds since the skill started
  float lerpFactor = 0.0f;       // multiplier label animation
  bool _isMultiplierLabelUpdated = false;
  bool doLastIteration = false;
  bool isRevive = false;         // the revive countdown runs
  double reviveTime = 0.0;       // when it ends, on the engine's monotonic real clock

  static constexpr engine::Color kMultiplierNormal{1.0f, 219.0f / 255.0f, 0.0f, 1.0f};
  static constexpr engine::Color kBoosterColor{191.0f / 255.0f, 233.0f / 255.0f, 253.0f / 255.0f, 1.0f};
  static constexpr engine::Color kElectricBlue{0.0f, 156.0f / 255.0f, 1.0f, 1.0f};
  static constexpr engine::Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};

  void Awake() override;
  void OnDestroy() override;
  void OnEnable() override;
  void Update() override;
  void Init() override;
  void Show() override;
  void Hide() override;

  void OnGameStarted();
  void OnCoinsChanged();
  void SetScoreLabel();
  void SetPauseButtonVisibility(bool active);
  // The hint line under the runner: a lesson's text for a few seconds; empty hides it.
  void ShowTutorialHint(const std::string& text);
  static constexpr float kHintSeconds = 4.0f;
  bool hintShown() const { return hintUntil_ > 0.0f; }
  void ShowLeanTip();
  // The game paused for a revive: count three seconds down, then run on.
  void ReviveInit();
  void ResumeOwedRevive();
  void EndDoubleShield();
  // The helmet button.
  void ThemeBtnClick();
  void ResetMultiplierLabelColour();
  // One step of the multiplier label (also the multiplier-changed handler).
  void resetMultiplierLabel();
  // A collected coin's worth toward the skill (doubled with the coin doubler).
  void FeedCharge(float worth);
  float ChargeNeeded() const;

  // The score as the label shows it: six digits up to 99,999, plain above.
  static std::string ScoreText(int score);
  // The multiplier box is 50 wide for up to two characters, then 10 per character more.
  static float MultiplierBoxWidth(size_t labelLength);

  bool IsCountingDown() const { return countdownRunning_; }
  float countdownSeconds() const { return countdownSeconds_; }
  const std::string& multiplierText() const { return multiplierText_; }
  bool pauseButtonVisible() const { return pauseButtonVisible_; }

 private:
  void StartCountdown(float seconds);
  void UpdateCountdown();
  void EndCountdown();
  void ClearCountdownLabels();
  void UpdateMultiplierAnimation(float dt);
  void UpdateCharge();
  void HandleDoubleTap();
  void RunSkill();
  void UpdateBlink(float dt);
  void SetMultiplierText(std::string text);
  void SetMultiplierColour(engine::Color c);
  engine::Routine EndDoubleSkill(float seconds);

  engine::ui::Label* scoreLabel_ = nullptr;
  engine::ui::Label* multiplierLabel_ = nullptr;
  engine::ui::Label* coinLabel_ = nullptr;
  engine::ui::Label* headingLabel_ = nullptr;
  engine::ui::Label* numberLabel_ = nullptr;
  engine::ui::Sprite* powerCenter_ = nullptr;
  engine::ui::Sprite* skillIcon_ = nullptr;
  engine::Transform* multiplierBox_ = nullptr;
  engine::Transform* leanTip_ = nullptr;
  engine::Transform* powerupBar_ = nullptr;
  engine::Transform* pauseButton_ = nullptr;
  engine::Transform* hints_ = nullptr;
  float hintUntil_ = 0.0f;  // game time the lesson's hint goes; 0 while none shows
  engine::Transform* skillEffect_ = nullptr;
  engine::Transform* twinkle1_ = nullptr;
  engine::Transform* twinkle2_ = nullptr;
  std::string multiplierText_ = "x1";
  engine::Color multiplierColour_ = kMultiplierNormal;
  bool countdownRunning_ = false;
  float countdownSeconds_ = 0.0f;
  float realCarry_ = 0.0f;
  engine::Vec3 numberScale_{1.0f};
  bool pauseButtonVisible_ = true;
  engine::RoutineId skillRoutine_ = 0;
  float skillEndsAt_ = 0.0f;  // game time
  bool inited_ = false;
  bool reviveOwed_ = false;  // the revive countdown waits for the focus to come back
};
