/*
 * Reads the daily word's reward table from JSON and picks the reward for a day. ReadEntry judges
 * one entry for both Parse, which keeps the good ones, and Check, which reports the reasons for
 * the bad ones, so the two agree on what is valid.
 */
#include "progression/DailyWordRewards.h"

#include "engine/Log.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>

namespace {

// The order is the meaning: a name's position becomes mysteryBoxType, so "Super" gives 1.
constexpr std::array<const char*, 3> kBoxNames{"Normal", "Super", "Mini"};

// One entry, or why it does not read.
std::optional<DailyWordReward> ReadEntry(const nlohmann::json& e, std::string& why) {
  if (!e.is_object()) {
    why = "is not an object";
    return std::nullopt;
  }
  DailyWordReward r;
  auto type = e.find("type");
  auto typeName = type != e.end() && type->is_string() ? type->get<std::string>() : "";
  auto t = std::find(kDailyWordRewardTypeNames.begin(), kDailyWordRewardTypeNames.end(), typeName);
  if (t == kDailyWordRewardTypeNames.end()) {
    why = "\"type\" must be Coins, Chest or Keys";
    return std::nullopt;
  }
  r.type = static_cast<DailyWordRewardType>(t - kDailyWordRewardTypeNames.begin());
  auto amount = e.find("Amount");
  // The range is tested in 64 bits before the value is narrowed to int, so 5000000000 is refused
  // rather than cut down.
  if (amount == e.end() || !amount->is_number_integer() || amount->get<int64_t>() < 0 ||
      amount->get<int64_t>() > 1000000) {
    why = "\"Amount\" must be a whole number from 0 to 1000000";
    return std::nullopt;
  }
  r.Amount = amount->get<int>();
  auto box = e.find("mysteryBoxType");
  // The box kind may be left out and is then 0, Normal; if present it must be valid, even for a
  // reward of coins.
  if (box != e.end()) {
    std::string name = box->is_string() ? box->get<std::string>() : "";
    auto b = std::find_if(kBoxNames.begin(), kBoxNames.end(), [&](const char* n) { return name == n; });
    if (b == kBoxNames.end()) {
      why = "\"mysteryBoxType\" must be Normal, Super or Mini";
      return std::nullopt;
    }
    r.mysteryBoxType = static_cast<int>(b - kBoxNames.begin());
  }
  return r;
}

}  // namespace

DailyWordRewards DailyWordRewards::Parse(const std::string& jsonText) {
  DailyWordRewards table;
  // With exceptions turned off, broken JSON comes back as a discarded value, which is not an array
  // and takes the error path below.
  auto doc = nlohmann::json::parse(jsonText, nullptr, false);
  if (!doc.is_array()) {
    engine::Log::Error("Parse Error.");
    return table;
  }
  for (const auto& e : doc) {
    std::string why;
    // A skipped entry leaves no gap: if the second of three fails, the third becomes day index 1.
    if (auto r = ReadEntry(e, why))
      table.rewards_.push_back(*r);
    else
      engine::Log::Error("Parse Error.");
  }
  return table;
}

std::vector<std::string> DailyWordRewards::Check(const std::string& jsonText) {
  auto doc = nlohmann::json::parse(jsonText, nullptr, false);
  if (!doc.is_array()) return {"must be a list of rewards"};
  if (doc.empty()) return {"lists no reward"};
  std::vector<std::string> problems;
  for (size_t i = 0; i < doc.size(); ++i) {
    std::string why;
    if (!ReadEntry(doc[i], why)) problems.push_back("reward " + std::to_string(i) + " " + why);
  }
  return problems;
}

std::optional<DailyWordReward> DailyWordRewards::GetRewardForDay(int dayIndex) const {
  if (rewards_.empty()) return std::nullopt;
  // With 7 rewards, day index 9 pays entry 6 and a negative one entry 0. The test for an empty
  // table must come first, or the upper bound would be -1.
  size_t i = static_cast<size_t>(std::clamp(dayIndex, 0, static_cast<int>(rewards_.size()) - 1));
  return rewards_[i];
}
