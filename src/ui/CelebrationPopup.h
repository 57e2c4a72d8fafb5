// STAND-IN until the celebration popup lands: "CelebrationPopup" lists the
// rewards waiting to be paid (boxes won in the run, unlocks), pays them all
// when the player collects, and closes. Opening boxes one by one with their
// animations comes with the real popup, which keeps this name.
#pragma once

#include "progression/CelebrationReward.h"
#include "ui/UIBaseScreen.h"

#include <string>
#include <vector>

namespace engine::ui {
class Label;
}

class CelebrationPopup : public UIBaseScreen {
 public:
  void Init() override;
  void Show() override;
  void Collect();
  const std::vector<CelebrationReward>& shown() const { return rewards_; }
  // "1,000 coins", "2 gems", "3 score boosters"...
  static std::string Describe(const CelebrationReward& reward);

 private:
  std::vector<CelebrationReward> rewards_;
  engine::ui::Label* list_ = nullptr;
};
