// Fetches the day's word from the daily-quests server and holds the reward
// table. The post goes out at most once in 120 s (a failed one counts), is
// polled once a frame and never blocks one, and gives up at its timeout. A
// genuine answer becomes the profile's word; anything else changes nothing
// and says why in one log line.
#pragma once

#include "engine/Component.h"
#include "profile/Timestamp.h"
#include "progression/DailyWordRewards.h"
#include "progression/DailyWordSettings.h"
#include "progression/HttpFormPost.h"

#include <optional>
#include <string>

class DailyWord : public engine::Component {
 public:
  DailyWord() { SetTicks(true, false); }
  // The scene's, or null.
  static DailyWord* Instance();

  static constexpr double kThrottleSeconds = 120.0;
  long timeoutMs = 10000;
  // Where the word comes from; "Settings/DailyWord" unless a test points it elsewhere.
  std::optional<dailyword::Settings> settings;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // The download routine: throttled, then one post.
  void DownloadDaily();
  // On "FrontUI" and "GameoverUI" once the word ran out: a new download.
  void AutoDownLoad(const std::string& screenName);
  // Back from a pause: a word that ran out meanwhile (the day turned) is
  // fetched anew and the letter on offer follows the profile again.
  void RefreshDailyChallenge();
  std::optional<DailyWordReward> GetRewardForDay(int dayIndex) const { return rewards_.GetRewardForDay(dayIndex); }
  const DailyWordRewards& rewards() const { return rewards_; }

  bool requestInFlight() const { return post_.state() == dailyword::HttpFormPost::State::Running; }
  int requestsSent() const { return requestsSent_; }
  const std::string& lastProblem() const { return lastProblem_; }

 private:
  void Finish();
  void Fail(const std::string& why);
  void LinkProfile();

  DailyWordRewards rewards_;
  dailyword::HttpFormPost post_;
  std::string requestKey_;
  std::optional<Timestamp> lastRequestTime_;
  int requestsSent_ = 0;
  std::string lastProblem_;
};
