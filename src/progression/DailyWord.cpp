/*
 * Runs the daily word's download from request to profile. Awake loads the rewards and settings and
 * links them to the profile; Start, a screen change or a resume may then lead to DownloadDaily,
 * which posts a fresh key. Update polls that post until Finish checks the answer against the same
 * key and hands the word to the profile, or Fail logs why not. One request runs at a time, since
 * key and post are single members.
 */
#include "progression/DailyWord.h"

#include "engine/Engine.h"
#include "engine/ui/Font.h"
#include "profile/PlayerInfo.h"
#include "progression/DailyWordAnswer.h"
#include "progression/DailyLetterPickupManager.h"
#include "progression/RewardManager.h"
#include "ui/UIScreenController.h"
#include "ui/UISliderInController.h"

DailyWord* DailyWord::Instance() { return engine::Engine::Current().FindCached<DailyWord>(); }

void DailyWord::Awake() {
  if (auto text = engine().resources().TryLoadText("Text/dailyword"))
    rewards_ = DailyWordRewards::Parse(*text);
  else
    engine::Log::Error("Text/dailyword is missing; a completed word pays nothing.");
  // Settings given before Awake win over the resource; with neither, DownloadDaily returns at
  // once.
  if (!settings) settings = dailyword::Settings::Load(engine().resources());
  LinkProfile();
}

void DailyWord::LinkProfile() {
  PlayerInfo& profile = PlayerInfo::Instance();
  // The profile gets a bare pointer into this component, so OnDestroy has to take it back.
  profile.links.dailyWordRewards = &rewards_;
  ProfileHooks& hooks = profile.links.hooks;
  hooks.updateDailyLetter = [] { DailyLetterPickupManager::Instance().UpdateLetter(); };
  // The slide controller is looked up at each call, so it need not exist yet when Awake runs;
  // without one the message is dropped.
  auto slide = [](UISliderInController::SlideInType type, int number) {
    if (UISliderInController* slides = UISliderInController::Instance()) slides->QueueSlideIn({type, "", number});
  };
  hooks.showDailyWordCoins = [slide](int coins) { slide(UISliderInController::SlideInType::LettersCompleteCoins, coins); };
  hooks.showDailyWordKeys = [slide](int keys) { slide(UISliderInController::SlideInType::LettersCompleteCoins, keys); };
  hooks.showDailyWordChest = [slide] { slide(UISliderInController::SlideInType::LettersCompleteChest, 0); };
  // Filled only when empty, so a hook set earlier stays in place.
  if (!hooks.addBoxToUnlock)
    hooks.addBoxToUnlock = [](CelebrationRewardOrigin origin) {
      CelebrationReward box;
      box.CelebrationRewardOrigin = origin;
      RewardManager::AddRewardToUnlock(box, true);
    };
}

void DailyWord::OnDestroy() {
  PlayerInfo& profile = PlayerInfo::Instance();
  // Another table may have been linked since; only our own pointer is cleared.
  if (profile.links.dailyWordRewards == &rewards_) profile.links.dailyWordRewards = nullptr;
}

void DailyWord::Start() {
  if (UIScreenController* ui = UIScreenController::Instance())
    listeners += ui->OnChangedScreen.Add([this](const std::string& name) { AutoDownLoad(name); });
  listeners += UIScreenController::OnApplicationResumed().Add([this] { RefreshDailyChallenge(); });
  DailyLetterPickupManager::Instance().UpdateLetter();
  DownloadDaily();
}

void DailyWord::AutoDownLoad(const std::string& screenName) {
  if (screenName != "FrontUI" && screenName != "GameoverUI") return;
  if (PlayerInfo::Instance().dailyWordTimeLeft() <= 0.0) DownloadDaily();
}

void DailyWord::RefreshDailyChallenge() {
  DailyLetterPickupManager::Instance().UpdateLetter();
  if (PlayerInfo::Instance().dailyWordTimeLeft() <= 0.0) DownloadDaily();
}

void DailyWord::DownloadDaily() {
  if (!settings || requestInFlight()) return;
  Timestamp now = PlayerInfo::Instance().nowUtc();
  // The second test lets a request through when the clock was set back, instead of blocking until
  // the old time comes round again. After a stamp at 12:00:00, 12:01:59 is held off, but 12:02:00
  // and 11:50:00 both pass.
  if (lastRequestTime_ && now - *lastRequestTime_ < std::chrono::seconds(static_cast<int>(kThrottleSeconds)) &&
      now >= *lastRequestTime_)
    return;
  // Stamped before the post: a failed request holds the next one off as well.
  lastRequestTime_ = now;
  // Whoever set the address, plain http never leaves this machine.
  if (std::string problem = dailyword::EndpointProblem(settings->endpoint); !problem.empty()) {
    Fail("the endpoint " + problem);
    return;
  }
  engine::Random& random = engine().random();
  // Kept in a member because Finish needs the same key to recompute the answer's hash.
  requestKey_ = dailyword::MakeRequestKey([&random] { return static_cast<double>(random.Value()); });
  dailyword::HttpFormPost::Request r;
  r.url = settings->endpoint;
  r.field = "key";
  r.value = requestKey_;
  r.timeoutMs = timeoutMs;
  r.maxBytes = dailyword::kMaxAnswerBytes;
  ++requestsSent_;
  // A post that does not start is reported here, since Update only looks at a running one.
  if (!post_.Start(r)) Fail(post_.error());
}

void DailyWord::Update() {
  if (!requestInFlight()) return;
  switch (post_.Poll()) {
    case dailyword::HttpFormPost::State::Idle:
    case dailyword::HttpFormPost::State::Running: return;
    case dailyword::HttpFormPost::State::Failed: Fail(post_.error()); return;
    case dailyword::HttpFormPost::State::Done: Finish(); return;
  }
}

void DailyWord::Finish() {
  dailyword::Answer a = dailyword::ReadAnswer(post_.body(), requestKey_, settings->secret);
  if (!a.ok) {
    Fail(a.problem);
    return;
  }
  lastProblem_.clear();
  // The log gives the word's length, not the word itself.
  engine::Log::Info("Today's word has " + std::to_string(a.word.size()) + " letters and " +
                    std::to_string(a.seconds / 60) + " minutes left.");
  PlayerInfo::Instance().InitDailyWord(a.word, a.seconds);
  // The word's letters may be new to the font: baked beside the frames that show it.
  engine().Service<engine::ui::FontLibrary>().BakeOffFrame(engine(), a.word);
}

void DailyWord::Fail(const std::string& why) {
  lastProblem_ = why;
  engine::Log::Warning("The daily word was not updated: " + why);
}
