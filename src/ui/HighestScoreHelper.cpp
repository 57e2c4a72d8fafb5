/*
 * Shows the points still missing to the best score during a run, and slides away once that score
 * is reached. NewGame parks the display off screen, then SetNewHighScore reads the best score and
 * requests the slide in. Update moves it through the states of currentAnimationState, with
 * sliding_ and progress_ tracking the slide in progress. Init has to record the default alphas
 * before SetAlphas first runs.
 */
#include "ui/HighestScoreHelper.h"

#include "common/Strings.h"
#include "engine/Engine.h"
#include "engine/ui/Label.h"
#include "profile/PlayerInfo.h"
#include "run/Game.h"
#include "run/GameStats.h"

namespace {

template <typename T>
T* Child(engine::Component& c, const char* name) {
  engine::Transform* t = c.transform()->FindDeep(name);
  return t ? t->gameObject()->GetComponent<T>() : nullptr;
}

}  // namespace

void HighestScoreHelper::Awake() {
  // Only fields still unset are looked up, so an assigned one is kept.
  if (!background) background = Child<engine::ui::Widget>(*this, "Background");
  if (!points) points = Child<engine::ui::Label>(*this, "Points");
  if (!scoreType) scoreType = Child<engine::ui::Label>(*this, "ScoreType");
}

// After the template has set its fields (they are set once the component exists).
void HighestScoreHelper::Start() {
  Init();
  NewGame();
}

void HighestScoreHelper::Init() {
  // A second pass could record alphas already faded and would subscribe to the game start twice.
  if (inited) return;
  if (background) _backgroundAlphaDefault = background->alpha;
  if (points) _pointsAlphaDefault = points->alpha;
  if (scoreType) _scoreTypeAlphaDefault = scoreType->alpha;
  inited = true;
  listeners += Game::OnGameStarted().Add([this] { NewGame(); });
}

// The order matters: the stats are reset before the score is compared, and GameOver clears
// _gameRunning, which SetNewHighScore needs set.
void HighestScoreHelper::NewGame() {
  GameStats::Instance().Reset();
  GameOver();
  _gameRunning = true;
  if (PlayerInfo::Instance().tutorialCompleted()) SetNewHighScore();
}

void HighestScoreHelper::GameOver() {
  _gameRunning = false;
  sliding_ = false;
  transform()->SetLocalPosition(_resetPosition);
  SetAlphas(0.0f);
  currentAnimationState = AnimatingState::OffScreen;
}

void HighestScoreHelper::SetNewHighScore() {
  if (!_gameRunning) return;
  _HighestScore = PlayerInfo::Instance().highestScore();
  _passedHighScore = false;
  if (CheckNewHighScore()) currentAnimationState = AnimatingState::AnimatingIn;
}

// True means there is still a score to beat. A score of 0 against a best of 0 gives false, and the
// display stays hidden.
bool HighestScoreHelper::CheckNewHighScore() {
  if (GameStats::Instance().score() >= _HighestScore) return false;
  if (points) {
    points->color = kHighlight;
    points->SetNumber(_HighestScore);
  }
  if (scoreType) {
    scoreType->color = kHighlight;
    scoreType->SetText(engine().Service<common::Strings>().Get(common::LanguageKey::INGAME_UI_HIGHSCORE));
  }
  return true;
}

void HighestScoreHelper::OnEnable() {
  if (currentAnimationState == AnimatingState::AnimatingIn) {
    sliding_ = true;
    progress_ = 0.0f;
  }
}

void HighestScoreHelper::Update() {
  if (!inited) Init();
  float dt = engine().time().deltaTime();
  // SetNewHighScore and AnimateIn only set the state; the slide itself begins here.
  if (currentAnimationState == AnimatingState::AnimatingIn && !sliding_) {
    sliding_ = true;
    progress_ = 0.0f;
  }
  if (sliding_) {
    bool in = currentAnimationState == AnimatingState::AnimatingIn;
    const engine::Vec3& from = in ? _resetPosition : _showPosition;
    const engine::Vec3& to = in ? _showPosition : _resetPosition;
    transform()->SetLocalPosition(engine::Lerp(from, to, progress_));
    if (!in) SetAlphas(progress_);
    progress_ += dt / _duration;
    if (progress_ >= 1.0f) {
      sliding_ = false;
      transform()->SetLocalPosition(to);
      if (in) {
        currentAnimationState = AnimatingState::OnScreen;
      } else {
        // Restores the default alphas once off screen, because the slide in doesn't touch them.
        SetAlphas(0.0f);
        currentAnimationState = AnimatingState::OffScreen;
      }
    }
  }
  if (currentAnimationState == AnimatingState::OnScreen || currentAnimationState == AnimatingState::AnimatingIn)
    UpdateScoreText();
}

// With a best of 5000, a score of 4200 shows 800. Reaching exactly 5000 shows 0 and starts the
// slide out, once per run thanks to _passedHighScore.
void HighestScoreHelper::UpdateScoreText() {
  if (!_gameRunning || !PlayerInfo::Instance().tutorialCompleted() || _passedHighScore) return;
  int score = GameStats::Instance().score();
  if (score < _HighestScore) {
    if (points) points->SetNumber(_HighestScore - score);
    return;
  }
  if (points) points->SetText("0");
  _passedHighScore = true;
  AnimateOut();
}

void HighestScoreHelper::AnimateOut() {
  if (!_gameRunning) return;
  currentAnimationState = AnimatingState::AnimatingOut;
  sliding_ = true;
  progress_ = 0.0f;
}

void HighestScoreHelper::AnimateIn() {
  if (!_passedHighScore) currentAnimationState = AnimatingState::AnimatingIn;
}

// Here t is how far the fade has gone: 0 gives the default alphas and 1 hides everything. A
// default of 0.8 at t = 0.5 gives 0.4.
void HighestScoreHelper::SetAlphas(float t) {
  if (background) background->alpha = engine::Lerp(_backgroundAlphaDefault, 0.0f, t);
  if (points) points->alpha = engine::Lerp(_pointsAlphaDefault, 0.0f, t);
  if (scoreType) scoreType->alpha = engine::Lerp(_scoreTypeAlphaDefault, 0.0f, t);
}
