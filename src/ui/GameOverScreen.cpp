/*
 * Presents the result of a run: banks its coins and gems, counts the numbers up, settles the best
 * score and offers to double the coins. SetupBeforeChest must come first, as it records the
 * starting score and arms SetupAfterChest, which banks the currency and starts the count. The
 * count ends either by itself or through StopCoinsCountUp, and both ways go through FinishCount,
 * which enables the double button. A doubling request then waits for the video's report before
 * DoubleCoinsSet credits the coins once more.
 */
#include "ui/GameOverScreen.h"

#include "engine/Engine.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TouchArea.h"
#include "engine/ui/Tween.h"
#include "profile/PlayerInfo.h"
#include "progression/AchievesManager.h"
#include "progression/FreeRewardManager.h"
#include "progression/RewardManager.h"
#include "progression/TasksManager.h"
#include "run/Game.h"
#include "run/GameStats.h"
#include "services/ANALYTICS.h"
#include "ui/IngameScreen.h"
#include "ui/NotificationSystem.h"
#include "ui/ScoreCounterSoundPlayer.h"
#include "ui/UIScreenController.h"
#include "ui/UISliderInController.h"
#include "ui/VideoReward.h"

namespace {

void SetOn(engine::Transform* t, bool on) {
  if (t) t->gameObject()->SetActive(on);
}

// Playing runs the tweens forward; otherwise they go back to their start, so an inactive button
// doesn't stay frozen in the middle of a movement.
void SetTweens(engine::Transform* t, bool play) {
  if (!t) return;
  for (engine::ui::Tween* tw : t->gameObject()->GetComponentsInChildren<engine::ui::Tween>(true)) {
    if (play) {
      tw->PlayForward();
    } else {
      tw->ResetToBeginning();
    }
  }
}

}  // namespace

// The count lasts longer for more coins, up to a cap: 0 coins take 0.3 s, 100 take 1.65 s, and 200
// or more take 3 s. It never returns zero, which matters because CountUpCoins divides by it.
float GameOverScreen::CountSeconds(int coins) {
  return engine::Lerp(0.3f, 3.0f, engine::Clamp01(static_cast<float>(coins) / 200.0f));
}

void GameOverScreen::Init() {
  UIBaseScreen::Init();
  scoreCounterSoundPlayer = GetComponent<ScoreCounterSoundPlayer>();
  if (!scoreCounterSoundPlayer) scoreCounterSoundPlayer = gameObject()->AddComponent<ScoreCounterSoundPlayer>();
  scoreLabel_ = LabelNode("ScoreLabel");
  collectedCoinLabel_ = LabelNode("CollectedCoinLabel");
  collectedGemLabel_ = LabelNode("CollectedGemLabel");
  bestLabel_ = LabelNode("BestScoreLabel");
  highScoreTag_ = Node("HighScoreTag");
  doubleCoinSprite_ = SpriteNode("DoubleCoinSprite");
  foot_ = Node("Foot");
  doubleBtnBox_ = TouchNode("DoubleBtnBox");
  clickCatcherBox_ = TouchNode("ClickCatcherBox");
  // The layout's own colour is kept because doubling paints the label yellow; Show and
  // UpdateDoubleCoinLabels put it back from here.
  if (collectedCoinLabel_) origineColor = collectedCoinLabel_->color;
  if (doubleBtnBox_) listeners += doubleBtnBox_->onClick.Add([this] { DoubleOnClick(); });
  // A tap while the numbers count jumps to their end.
  if (clickCatcherBox_) {
    listeners += clickCatcherBox_->onClick.Add([this] { StopCoinsCountUp(); });
    // The catcher is on only during the count, so that at other times it does not take taps meant
    // for the rest of the screen.
    clickCatcherBox_->gameObject()->SetActive(false);
  }
}

void GameOverScreen::OnEnable() {
  // This must be set before SetDoubleBtnActive, which reads it. A run without coins has nothing to
  // double, so its button is hidden.
  canDoubleCoins = GameStats::Instance().coins() >= 1;
  if (doubleBtnBox_) doubleBtnBox_->gameObject()->SetActive(canDoubleCoins);
  SetDoubleBtnActive(false);
  if (Game::IsTestChar) {
    Game::IsTestChar = false;
    // The player's own runner was never replaced: the try only lay over it.
    PlayerInfo::Instance().EndCharacterTry();
  }
  PlayerInfo::Instance().EndHelmetTry();
  // The achievements keep their own file; it is written when they land.
  if (IngameScreen* hud = IngameScreen::instance)
    if (hud->canUserSkill) hud->EndDoubleShield();
}

void GameOverScreen::Show() {
  UIBaseScreen::Show();
  // Clears what the previous run left behind. A leftover doubled_ would block this run's doubling,
  // and a leftover bestChecked_ would make a skipped count pass over the best score.
  countingUpCoins = false;
  bestChecked_ = false;
  newBest_ = false;
  doubled_ = false;
  doublePending_ = false;
  // Hide makes the matching call with false.
  if (UISliderInController* slides = UISliderInController::Instance()) slides->SetStop(true);
  // The foot waits out of place until the count slides it in or a tap puts it there.
  if (foot_) foot_->SetLocalPosition({0.0f, footOutPosY, 0.0f});
  SetOn(highScoreTag_, false);
  if (collectedCoinLabel_) collectedCoinLabel_->color = origineColor;
  if (bestLabel_) bestLabel_->SetNumber(PlayerInfo::Instance().highestScore());
  SetNumbers(GameStats::Instance().score(), 0, 0);
}

void GameOverScreen::Hide() {
  // Leaving in the middle of the count still records what the count would have.
  if (countingUpCoins) StopCoinsCountUp();
  UIBaseScreen::Hide();
  if (UISliderInController* slides = UISliderInController::Instance()) slides->SetStop(false);
}

void GameOverScreen::SetNumbers(int score, int coins, int gems) {
  if (scoreLabel_) scoreLabel_->SetNumber(score);
  if (collectedCoinLabel_) collectedCoinLabel_->SetNumber(coins);
  if (collectedGemLabel_) collectedGemLabel_->SetNumber(gems);
}

// Records the score the count starts from and arms SetupAfterChest, which banks and counts nothing
// without this flag.
void GameOverScreen::SetupBeforeChest() {
  hasBeenSetupAfterAGame = true;
  scoreFrom = GameStats::Instance().score();
  if (scoreLabel_) scoreLabel_->SetNumber(scoreFrom);
}

void GameOverScreen::SetupAfterChest() {
  ShowPassLevelAD();
  if (!hasBeenSetupAfterAGame) return;
  GameStats& stats = GameStats::Instance();
  PlayerInfo& profile = PlayerInfo::Instance();
  collectedCoinsFrom = 0;
  collectedCoinsTo = stats.coins();
  collectedGemsFrom = 0;
  collectedGemsTo = stats.gems();
  // The final score is the recorded score plus what the coins and gems convert to. CheckBest
  // judges this total, not the bare run score.
  scoreTo = scoreFrom + stats.CoinToScoreConversion(collectedCoinsTo) + stats.GemToScoreConversion(collectedGemsTo);
  // Written at once: a closed app on this screen must not lose the run's coins.
  profile.BankRunCurrency(collectedCoinsTo, collectedGemsTo);
  TasksManager::Instance().PlayerDidThis(TaskTarget::GetExactlyAmountOfCoins, collectedCoinsTo);
  NotificationSystem& badges = NotificationSystem::Instance();
  if (profile.numberOfRuns() == 2) badges.SetNewHighScore(true);
  badges.SetNotificationIconsForThisPage("GameoverUI");
  // The currency is already banked here, so the coroutine only animates it; cutting it short loses
  // no coins or gems.
  countRoutine_ = StartCoroutine(CountUpCoins());
  // Disarmed again, so a second call for the same run can't bank the currency twice.
  hasBeenSetupAfterAGame = false;
}

// Holds the starting numbers for 1.2 s, runs the count, settles the best score, slides the foot in
// over 0.6 s and then enables doubling. StopCoinsCountUp may end it at any wait while
// countingUpCoins is set, so each step must be one that function can complete or skip.
engine::Routine GameOverScreen::CountUpCoins() {
  if (clickCatcherBox_) clickCatcherBox_->gameObject()->SetActive(true);
  const float countTime = CountSeconds(collectedCoinsTo);
  countingUpCoins = true;
  UpdateDoubleCoinLabels();
  SetNumbers(scoreFrom, collectedCoinsFrom, collectedGemsFrom);
  co_await engine::WaitSeconds{1.2f};

  float progress = 0.0f;
  while (progress < 1.0f) {
    if (scoreCounterSoundPlayer) scoreCounterSoundPlayer->PlayCoinSound(progress);
    progress += engine().time().deltaTime() / countTime;
    auto at = [progress](int from, int to) {
      return engine::RoundToEven(engine::SmoothStep(static_cast<float>(from), static_cast<float>(to), progress));
    };
    // All three numbers share one progress value, so they arrive together whatever their size.
    // FinishCount writes the exact targets afterwards, so rounding here can't affect the end
    // result.
    SetNumbers(at(scoreFrom, scoreTo), at(collectedCoinsFrom, collectedCoinsTo), at(collectedGemsFrom, collectedGemsTo));
    co_await engine::NextFrame{};
  }

  // Runs before the foot slides in, so a tap during the slide finds bestChecked_ set and doesn't
  // settle the best score again.
  CheckBest();
  progress = 0.0f;
  const float footTime = 0.6f;
  while (progress < 1.0f) {
    progress += engine().time().deltaTime() / footTime;
    if (foot_) foot_->SetLocalPosition({0.0f, engine::SmoothStep(footOutPosY, 0.0f, progress), 0.0f});
    co_await engine::NextFrame{};
  }
  FinishCount();
  // The catcher stays on for these last 0.7 s, but a tap on it does nothing, since FinishCount has
  // cleared countingUpCoins.
  co_await engine::WaitSeconds{0.6f};
  co_await engine::WaitSeconds{0.1f};
  if (clickCatcherBox_) clickCatcherBox_->gameObject()->SetActive(false);
}

void GameOverScreen::CheckBest() {
  bestChecked_ = true;
  PlayerInfo& profile = PlayerInfo::Instance();
  // Must be compared before SetHighestScore overwrites the old value. The test is strict, so
  // equalling the best does not count as beating it.
  newBest_ = profile.highestScore() < scoreTo;
  NotificationSystem::Instance().OnNewHighScore(scoreTo);
  if (newBest_) {
    profile.SetHighestScore(scoreTo);
    // A best is worth keeping through a crash, like the coins.
    profile.SaveIfDirty();
    SetOn(highScoreTag_, true);
    SetTweens(highScoreTag_, true);
    TasksManager::Instance().PlayerDidThis(TaskTarget::BeatOwnHighscore, 1);
  } else {
    SetOn(highScoreTag_, false);
  }
  if (bestLabel_) bestLabel_->SetNumber(profile.highestScore());
}

void GameOverScreen::ShowFinalNumbers() { SetNumbers(scoreTo, collectedCoinsTo, collectedGemsTo); }

// The common end of a full and a skipped count. The sound for a new best relies on CheckBest
// having run before this.
void GameOverScreen::FinishCount() {
  if (scoreCounterSoundPlayer) scoreCounterSoundPlayer->StopScoreSound();
  if (newBest_) engine().audio().QueueOneShot("highScore", 1.0f, 1.0f);
  ShowFinalNumbers();
  countingUpCoins = false;
  SetDoubleBtnActive(true);
}

void GameOverScreen::StopCoinsCountUp() {
  // Ignores taps when no count is running, including a second tap after a skip.
  if (!countingUpCoins) return;
  // The coroutine has to stop first, or its next frame would write intermediate numbers over the
  // final ones.
  if (countRoutine_) StopCoroutine(countRoutine_);
  countRoutine_ = 0;
  if (!bestChecked_) CheckBest();
  if (foot_) foot_->SetLocalPosition({0.0f, 0.0f, 0.0f});
  FinishCount();
  if (clickCatcherBox_) clickCatcherBox_->gameObject()->SetActive(false);
}

// --- doubling -------------------------------------------------------------------

void GameOverScreen::SetDoubleBtnActive(bool active) {
  // Without coins the button stays inactive whatever the caller asks, so FinishCount can enable it
  // without checking.
  if (!canDoubleCoins) {
    doubleBtnActive_ = false;
    return;
  }
  doubleBtnActive_ = active;
  if (!doubleBtnBox_) return;
  doubleBtnBox_->interactable = active;
  SetTweens(doubleBtnBox_->transform(), active);
}

void GameOverScreen::UpdateDoubleCoinLabels() {
  if (collectedCoinLabel_) collectedCoinLabel_->color = origineColor;
  if (!PlayerInfo::Instance().hasDoubleCoins()) return;
  if (collectedCoinLabel_) collectedCoinLabel_->color = yellow;
  if (doubleCoinSprite_)
    if (auto* area = doubleCoinSprite_->gameObject()->GetComponent<engine::ui::TouchArea>()) engine().scene().Destroy(area);
}

void GameOverScreen::DoubleOnClick() {
  // One request per run: a second press while the first waits would credit the coins a third time.
  if (!doubleBtnActive_ || doubled_ || doublePending_) return;
  SetDoubleBtnActive(false);
  AchievesManager& achieves = AchievesManager::Instance();
  achieves.DidAchivements(AchieveType::Audience, 1);
  achieves.DidAchivements(AchieveType::Fans, 1);
  for (AchieveType t : {AchieveType::GetFreeReward1, AchieveType::GetFreeReward2, AchieveType::GetFreeReward3})
    achieves.DidWeeklyTasks(t, 1);
  UIScreenController* ui = UIScreenController::Instance();
  if ((ui && !ui->CheckNetwork()) || !Ads_Manager::Instance().CheckInitialization()) {
    if (UISliderInController* slides = UISliderInController::Instance()) slides->OnNetErrorPickedUp();
    SetDoubleBtnActive(true);
    return;
  }
  // Set before the request, so that a report arriving during the call itself clears the flag and
  // is not overwritten afterwards.
  doublePending_ = true;
  bool shown = RequestVideoReward(
      {Ads_Manager::AdKind::Interstitial, Ads_Manager::AdKind::RewardedVideo},
      [this] {
        doublePending_ = false;
        if (isActive) DoubleCoinsSet();
      },
      [this] {
        doublePending_ = false;
        if (isActive) SetDoubleBtnActive(true);
      });
  // Nothing was shown, so the wait is ended here and the button is given back for another try.
  if (!shown) {
    doublePending_ = false;
    SetDoubleBtnActive(true);
  }
}

void GameOverScreen::DoubleCoinsSet() {
  // Together with the pending flag this limits doubling to once per run, even if a report came
  // twice.
  if (doubled_) return;
  doubled_ = true;
  int amount = GameStats::Instance().coins();
  // SetupAfterChest has already banked the run's coins, so banking the same amount again doubles
  // them: 150 banked, 150 more here, and the label shows 300. Gems are not doubled, hence the 0.
  PlayerInfo::Instance().BankRunCurrency(amount, 0);
  if (collectedCoinLabel_) {
    collectedCoinLabel_->SetNumber(2LL * amount);
    collectedCoinLabel_->color = yellow;
  }
  SetDoubleBtnActive(false);
  if (doubleBtnBox_) doubleBtnBox_->gameObject()->SetActive(false);
  if (amount > 0)
    FreeRewardManager::Instance().SetFreeRewardType(FreeRewardType::doublecoins, amount, false, false, false, nullptr,
                                                    nullptr);
}

// --- after the run ----------------------------------------------------------------

void GameOverScreen::ShowPassLevelAD() {
  // After the second run the rating popup takes the place of the interstitial. The flag is set
  // before the push, so later calls go on to the interstitial while it stays set.
  if (PlayerInfo::Instance().numberOfRuns() == 2 && !ratingAsked) {
    ratingAsked = true;
    if (UIScreenController* ui = UIScreenController::Instance()) ui->PushPopup("RatingPopup");
    return;
  }
  if (ANALYTICS::instance) ANALYTICS::instance->levelFailAnalytics();
  Ads_Manager::Instance().ShowInterstitial();
}

// Queues a high-score reward that carries the character and outfit currently selected in the
// profile. The argument is not used, so the caller has to decide whether there is a best to
// celebrate.
void GameOverScreen::PushNewHighScoreCelebrationScreen(bool /*newHighScore*/) {
  PlayerInfo& profile = PlayerInfo::Instance();
  CelebrationReward reward;
  reward.CelebrationRewardOrigin = CelebrationRewardOrigin::NewHighScore;
  reward.rewardType = CelebrationRewardType::highscore;
  reward.characterType = static_cast<Characters::CharacterType>(profile.currentCharacter());
  reward.characterThemeIndex = profile.currentThemeIndex();
  RewardManager::AddRewardToUnlock(reward, true);
}
