// The daily word's reward table ("Text/dailyword"): the reward for the n-th
// day in a row of completed words, the last one repeating after the table's end.
#pragma once

#include "profile/ProfileLinks.h"
#include "progression/DailyWordReward.h"

#include <optional>
#include <string>
#include <vector>

class DailyWordRewards : public DailyWordRewardTable {
 public:
  // Entries that do not read are left out, each logging "Parse Error.".
  static DailyWordRewards Parse(const std::string& jsonText);
  // What is wrong with the table's text; empty when every entry reads.
  static std::vector<std::string> Check(const std::string& jsonText);

  std::optional<DailyWordReward> GetRewardForDay(int dayIndex) const override;
  const std::vector<DailyWordReward>& REWARDS() const { return rewards_; }

 private:
  std::vector<DailyWordReward> rewards_;
};
