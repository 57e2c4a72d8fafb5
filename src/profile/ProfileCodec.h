// The profile's payload: a format version, the value table (key name to
// text), and the tables of consumable stocks and upgrade tiers.
#pragma once

#include "profile/ProfileState.h"
#include "profile/Torvi/Common/BinaryIO.h"

#include <optional>
#include <string>
#include <vector>

namespace ProfileCodec {

using Torvi::Common::Bytes;

inline constexpr int32_t kFormatVersion = 1;

Bytes Encode(const ProfileState& state);

struct Decoded {
  enum class Status { Ok, Damaged, NewerVersion };
  Status status = Status::Damaged;
  ProfileState state;
  std::string problem;                // why a copy could not be used
  std::vector<std::string> warnings;  // what was skipped while reading it
};
// `now` fills the defaults that depend on the time (the daily word expiry,
// the advertisement pacing).
Decoded Decode(const Bytes& payload, Timestamp now);

// The format version a payload was written with; nothing when unreadable.
std::optional<int32_t> ReadVersion(const Bytes& payload);
// The save counter of a payload, read without decoding the values.
std::optional<int64_t> ReadSaveCounter(const Bytes& payload);

// Weekly tasks, double skills and pending rewards in the save's list form
// (exposed for tests). An item this build cannot read may be a newer build's
// (a kind it has never heard of, a field added after it): it is skipped with
// a warning and, given `kept`, added there as it was, ";"-separated, so the
// next save writes it back.
std::string WeeklyTasksToText(const std::vector<Achieves>& tasks);
std::vector<Achieves> WeeklyTasksFromText(const std::string& text, std::vector<std::string>& warnings,
                                          std::string* kept = nullptr);
std::string DoubleSkillsToText(const std::vector<DoubleSkill>& skills);
std::vector<DoubleSkill> DoubleSkillsFromText(const std::string& text, std::vector<std::string>& warnings,
                                              std::string* kept = nullptr);
std::string PendingRewardsToText(const std::vector<CelebrationReward>& rewards);
std::vector<CelebrationReward> PendingRewardsFromText(const std::string& text, std::vector<std::string>& warnings,
                                                      std::string* kept = nullptr);

}  // namespace ProfileCodec
