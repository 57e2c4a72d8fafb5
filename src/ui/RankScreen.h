// "RankScreen": the weekly ranking. It asks for the list and puts up
// "RankLoadingPopup"; with no answer, 30 s later it closes the popup and says
// the ranking cannot be reached. Beneath, it lists the player's own best runs
// of the week, with each rank's medal and the week's time left.
#pragma once

#include "engine/Routine.h"
#include "services/TopRunManager.h"
#include "ui/UIBaseScreen.h"

#include <vector>

class RankScreen : public UIBaseScreen {
 public:
  enum class RankPopupType { HighScore, Medal, None };
  using PullListResult = TopRunManager::PullListResult;

  RankScreen() { SetTicks(true, false); }
  float loadingSeconds = 30.0f;  // real seconds before the list counts as not coming

  void Init() override;
  void Show() override;
  void Hide() override;
  void Update() override;

  PullListResult state() const { return state_; }
  bool loading() const { return loading_; }

 private:
  engine::Routine CloseLoadingPopup();
  void Fill();
  void SetState(PullListResult state);

  struct Row {
    engine::Transform* node = nullptr;
    engine::ui::Sprite* medal = nullptr;
    engine::ui::Label* rank = nullptr;
    engine::ui::Label* name = nullptr;
    engine::ui::Label* score = nullptr;
    engine::ui::Sprite* flag = nullptr;
  };
  std::vector<Row> rows_;
  engine::ui::Label* timeLeft_ = nullptr;
  engine::ui::Label* status_ = nullptr;
  engine::ui::Label* title_ = nullptr;
  engine::Transform* list_ = nullptr;
  PullListResult state_ = PullListResult::None;
  bool loading_ = false;
  long long shownSecond_ = -1;
  engine::RoutineId loadingRoutine_ = 0;
};

// "RankLoadingPopup": a plain popup while the list is awaited.
class RankLoadingPopup : public UIBaseScreen {};
