// The weekly ranking as far as this game has one. There is no ranking
// server: a finished run's score is kept in the profile as one of the
// player's best runs of the current ranking week (the list the ranking screen
// shows), and a list pull never answers, so the screen ends in its
// network-error state. A server, if one is added, keeps these records.
#pragma once

#include "profile/Timestamp.h"
#include "services/TopRunData.h"

#include <functional>
#include <string>
#include <vector>

class TopRunManager {
 public:
  enum class PullListResult { NetError, NoData, DataError, ServerError, Success, None };
  static constexpr size_t kBestRuns = 10;

  static TopRunManager& Instance();
  // Hands the profile's finished-run scores to PushScore.
  void LinkProfile();

  // A finished run: one of the week's best runs when it beats the tenth.
  void PushScore(int score);
  // The week's best runs, best first, ranked from 1 (a new week starts empty).
  std::vector<TopRun> BestRunsOfTheWeek();
  // Asks the server for the list: only reachability is checked and the
  // listener kept; no answer comes.
  void PullList(std::function<void(PullListResult)> listener);

  // The ranking week of a time: ISO year and week, "202610".
  static std::string WeekString(Timestamp t);
  // The end of the ranking week holding t (the next Monday, 00:00 UTC).
  static Timestamp WeekEnd(Timestamp t);

 private:
  // Starts the new week's list when the week turned.
  void RollWeek();
  std::function<void(PullListResult)> pullListener_;
};

namespace DateManager {
// The time left in the ranking week, "(days*24+hours):mm:ss" and then
// `suffix`; empty when the span is negative.
std::string TopRunRemainTimeToString(Timestamp now, const std::string& suffix);
}  // namespace DateManager
