// The game-over screen ("GameoverUI"): the run's score, coins and gems,
// banked into the profile once, counted up on screen while they turn into
// bonus score, a new best recorded, and doubled coins offered for a video.
// The controller runs it in two phases: SetupBeforeChest when it shows, and
// SetupAfterChest at once or after the celebration popup has paid out the
// boxes the run won.
#pragma once

#include "engine/Math.h"
#include "engine/Routine.h"
#include "ui/UIBaseScreen.h"

namespace engine {
class Transform;
}
namespace engine::ui {
class Label;
class Sprite;
class TouchArea;
class Tween;
}  // namespace engine::ui

class ScoreCounterSoundPlayer;

class GameOverScreen : public UIBaseScreen {
 public:
  static constexpr engine::Color yellow{1.0f, 0.8745098f, 0.04705882f, 1.0f};

  float footOutPosY = -260.0f;  // the footer's hidden height, below the screen

  bool canDoubleCoins = false;
  int collectedCoinsFrom = 0, collectedCoinsTo = 0;
  int collectedGemsFrom = 0, collectedGemsTo = 0;
  int scoreFrom = 0, scoreTo = 0;
  bool countingUpCoins = false;
  engine::Color origineColor;
  bool hasBeenSetupAfterAGame = false;
  bool ratingAsked = false;  // the rating is asked for at most once a session
  ScoreCounterSoundPlayer* scoreCounterSoundPlayer = nullptr;

  void Init() override;
  void OnEnable() override;
  void Show() override;
  void Hide() override;

  void SetupBeforeChest();
  void SetupAfterChest();
  // Jumps to the end of the count, and does what the count's end does.
  void StopCoinsCountUp();
  bool IsCountingUpCoins() const { return countingUpCoins; }
  // The double-coins button: disabled at the first press, so one run is doubled once.
  void DoubleOnClick();
  // Credits the run's coins a second time (after a watched video).
  void DoubleCoinsSet();
  void SetDoubleBtnActive(bool active);
  void UpdateDoubleCoinLabels();
  void ShowPassLevelAD();
  void PushNewHighScoreCelebrationScreen(bool newHighScore);
  void CountUpCompleted() {}

  // Seconds the numbers take to count: 0.3 for no coins up to 3 from 200 coins on.
  static float CountSeconds(int coins);
  bool doubleButtonActive() const { return doubleBtnActive_; }
  bool newBest() const { return newBest_; }

 private:
  engine::Routine CountUpCoins();
  void ShowFinalNumbers();
  void CheckBest();
  void FinishCount();
  void SetNumbers(int score, int coins, int gems);

  engine::ui::Label* scoreLabel_ = nullptr;
  engine::ui::Label* collectedGemLabel_ = nullptr;
  engine::ui::Label* collectedCoinLabel_ = nullptr;
  engine::ui::Label* bestLabel_ = nullptr;
  engine::Transform* highScoreTag_ = nullptr;
  engine::ui::Sprite* doubleCoinSprite_ = nullptr;
  engine::Transform* foot_ = nullptr;
  engine::ui::TouchArea* doubleBtnBox_ = nullptr;
  engine::ui::TouchArea* clickCatcherBox_ = nullptr;
  engine::RoutineId countRoutine_ = 0;
  bool doubleBtnActive_ = false;
  bool bestChecked_ = false;
  bool newBest_ = false;
  bool doubled_ = false;
  bool doublePending_ = false;
};
