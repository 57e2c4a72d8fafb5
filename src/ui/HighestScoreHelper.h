// The score-to-beat indicator: during a run it slides onto the HUD while the
// run is still below the player's best, counts the points still needed, and
// slides away in the frame the run reaches the best. Hidden before the
// tutorial is done and when there is no best yet.
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine::ui {
class Label;
class Widget;
}  // namespace engine::ui

class HighestScoreHelper : public engine::Component {
 public:
  enum class AnimatingState { _notset = 0, OnScreen = 1, OffScreen = 2, AnimatingIn = 3, AnimatingOut = 4 };

  HighestScoreHelper() { SetTicks(true, false); }

  engine::ui::Widget* background = nullptr;
  engine::ui::Label* points = nullptr;
  engine::ui::Label* scoreType = nullptr;
  AnimatingState currentAnimationState = AnimatingState::_notset;
  int _HighestScore = 0;
  bool _passedHighScore = false;
  float _duration = 0.5f;
  float _backgroundAlphaDefault = 1.0f, _pointsAlphaDefault = 1.0f, _scoreTypeAlphaDefault = 1.0f;
  engine::Vec3 _resetPosition{120.0f, -151.0f, 0.0f};
  engine::Vec3 _showPosition{-1.0f, -151.0f, 0.0f};
  bool _gameRunning = false;
  bool inited = false;

  static constexpr engine::Color kHighlight{1.0f, 0.85882354f, 0.0f, 1.0f};

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void Update() override;

  void Init();
  void NewGame();
  void GameOver();
  void SetNewHighScore();
  bool CheckNewHighScore();
  void UpdateScoreText();
  void AnimateIn();
  void AnimateOut();

 private:
  void SetAlphas(float t);  // 0: defaults, 1: transparent
  float progress_ = 0.0f;
  bool sliding_ = false;
};
