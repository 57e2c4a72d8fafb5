// Buttons that pay for an advertisement, against every state the network can
// be in; and the desktop's own advertisement on screen.
#include "PlayFixture.h"
#include "engine/ui/Label.h"
#include "engine/ui/Widget.h"
#include "engine/ui/TouchArea.h"
#include "progression/FreeRewardManager.h"
#include "progression/FreeUpgradeOffer.h"
#include "progression/TasksManager.h"
#include "services/LocalAdProvider.h"
#include "ui/AdOverlay.h"
#include "ui/CharacterScreen.h"
#include "ui/FrontScreen.h"
#include "ui/GameOverScreen.h"
#include "ui/IngameScreen.h"
#include "ui/NotEnoughCurrencyPopup.h"
#include "ui/QuickCoinsPopup.h"
#include "ui/SaveMePopup.h"
#include "ui/TaskPopup.h"
#include "ui/UpgradeScreen.h"
#include "ui/WatchVideoPopup.h"
#include "ui/WeeklyPopUp.h"

#include <cctype>
#include <string>

using namespace ui_test;
using ads::ScriptedAdProvider;
using Kind = Ads_Manager::AdKind;

namespace {

// The first three states have nothing to show, for different reasons; the last three differ in
// which kind of advertisement has been filled.
enum class Net { Offline, NotInitialised, NoneLoaded, InterstitialOnly, RewardedOnly, Both };
const char* Name(Net n) {
  switch (n) {
    case Net::Offline: return "offline";
    case Net::NotInitialised: return "not initialised";
    case Net::NoneLoaded: return "none loaded";
    case Net::InterstitialOnly: return "interstitial only";
    case Net::RewardedOnly: return "rewarded only";
    case Net::Both: return "both";
  }
  return "";
}

// A fresh network in that state; a show lasts half a second.
ScriptedAdProvider* Install(PlayScene& s, Net net) {
  auto p = std::make_unique<ScriptedAdProvider>();
  // Taken before ownership moves to the ads manager. The pointer is good for as long as this
  // provider stays installed.
  ScriptedAdProvider* script = p.get();
  // A show pauses the app through this hook, so the pause and focus handling takes part in the
  // tests.
  script->appPause = [&s](bool paused) { s.e.SetPaused(paused); };
  script->reachable = net != Net::Offline;
  script->holdInit = net == Net::NotInitialised;
  script->fillInterstitial = net == Net::InterstitialOnly || net == Net::Both;
  script->fillRewarded = net == Net::RewardedOnly || net == Net::Both;
  script->showSeconds = 0.5;
  s.ads().UseProvider(std::move(p));
  // Left unstarted for that one state, so a press has to start the network itself. Because
  // holdInit is set as well, even that start does not finish, and nothing becomes ready.
  if (net != Net::NotInitialised) s.ads().Start();
  // Keeps the scene's own script pointer on the provider now installed, not on the one it
  // replaced.
  s.adScript = script;
  return script;
}

// What a reward caller is: how to get to its button, how to press it, and
// how many times it paid.
struct Caller {
  const char* name;
  // Kinds in order of preference. A kind left out must not be shown even when it is the one
  // loaded: with only a rewarded video ready, a caller listing just Interstitial shows nothing.
  std::vector<Kind> order;
  // Runs before the network under test is installed. An ASSERT in here leaves just this function,
  // so the test has to look for a fatal failure itself.
  std::function<void(PlayScene&)> reach;
  // Mostly two presses, a touch and then a direct call to the handler, to show that a repeated
  // request does not pay twice.
  std::function<void(PlayScene&)> press;
  // Read before and after the press and compared, so a count that does not start at zero does no
  // harm.
  std::function<int(PlayScene&)> paid;  // payouts so far
  const char* screen = nullptr;  // its button, which waits while the advertisement shows
  const char* button = nullptr;
  // A button no name finds alone (one row among many): the touch itself.
  std::function<engine::ui::TouchArea*(PlayScene&)> touch = nullptr;
};

// The free-reward popup shown since the caller was reached: the main screen's rewards.
struct PopupCount {
  int shown = 0;
  engine::Subscription sub;
};
// One counter shared by the listener and the functions that read it, which have no captures. It
// outlives the scenes, so CountPopups has to prepare it for a new one.
PopupCount& RewardPopups() {
  static PopupCount count;
  return count;
}
// Must run in each scene whose payout is counted in popups, as the subscription belongs to that
// scene's screen controller. Storing the new subscription replaces the previous one.
void CountPopups(PlayScene& s) {
  RewardPopups().shown = 0;
  RewardPopups().sub = s.ui->OnChangedScreen.Add([](const std::string& page) {
    if (page == "GetFreeRewardPopup") ++RewardPopups().shown;
  });
}
int PopupsShown(PlayScene&, const char*) { return RewardPopups().shown; }

// Goes from the shop to the row of the upgrade on offer, then to the button inside that row. It
// returns null when a step is missing, so callers can assert on the result.
engine::ui::TouchArea* UpgradeWatchButton(PlayScene& s) {
  auto* shop = s.ui->GetScreen<UpgradeScreen>("UpgradesUI_shop");
  UpgradeHelper* row = shop ? shop->Row(FreeUpgradeOffer::Instance().currentWatchType) : nullptr;
  engine::Transform* t = row ? row->transform()->FindDeep("WatchButton") : nullptr;
  return t ? t->gameObject()->GetComponent<engine::ui::TouchArea>() : nullptr;
}

// The not-enough-currency popup over the menu, about coins or gems.
void ShortOf(PlayScene& s, NotEnoughCurrencyPopup::Currency currency) {
  CountPopups(s);
  NotEnoughCurrencyPopup::Offer(currency);
  // The popup is on top after a frame has passed, not as soon as it is offered.
  s.Frame();
  ASSERT_EQ(s.Popup(), "NotEnoughCurrencyPopup");
}
void WatchForCurrency(PlayScene& s) {
  s.Tap("NotEnoughCurrencyPopup", "WatchButton");
  // Calls the handler past the touch area, which may already be refusing touches. A single payout
  // then rests on the request being recognised as a repeat, not on the button being blocked.
  s.ui->GetScreen<NotEnoughCurrencyPopup>("NotEnoughCurrencyPopup")->WatchClicked();
}

std::vector<Caller> Callers() {
  // Written by reach and read by paid after this function has returned, which a plain local could
  // not survive. All lists built here share the two values, so one caller must finish before the
  // next is reached.
  static int coinsAtReach = 0;
  static Characters::CharacterType freeRunner{};
  // A position in this list is a test's parameter, and the name becomes part of the test's name.
  // Names must stay distinct once spaces and punctuation are dropped.
  return {
      {"save-me watch-video button",
       {Kind::Interstitial, Kind::RewardedVideo},
       [](PlayScene& s) {
         s.Play();
         s.Die();
         // Gives the save-me popup time to come up after the death.
         s.Seconds(1.1);
       },
       [](PlayScene& s) {
         s.Tap("SaveMePopup", "WatchVideoBtn");
         // The first press may already have led to the popup closing, so the second is made only
         // if the screen is still found.
         if (auto* p = s.ui->GetScreen<SaveMePopup>("SaveMePopup")) p->WatchVideoOnClick();
       },
       [](PlayScene&) { return SaveMeManager::GetNumberOfSavMe(); },
       "SaveMePopup",
       "WatchVideoBtn"},
      {"game-over double-coins button",
       {Kind::Interstitial, Kind::RewardedVideo},
       [](PlayScene& s) {
         s.Play();
         // Fixes the size of the reward: doubling adds another 60, so the gain divided by 60 is
         // the number of payouts.
         s.stats().SetCoins(60);
         s.Die();
         s.Seconds(1.1);
         ASSERT_TRUE(s.Tap("SaveMePopup", "CancelButton"));
         // The button cannot be tapped as soon as the game over appears. FramesUntil gives a
         // positive count once the condition holds, here within 900 frames.
         ASSERT_GT(s.FramesUntil([&s] { return s.CanTap("GameoverUI", "DoubleBtnBox"); }, 900), 0);
         // Taken once the button is ready, so coins credited on the way to it do not look like a
         // payout.
         coinsAtReach = s.profile().amountOfCoins();
       },
       [](PlayScene& s) {
         s.Tap("GameoverUI", "DoubleBtnBox");
         s.ui->GetScreen<GameOverScreen>("GameoverUI")->DoubleOnClick();
       },
       [](PlayScene& s) { return (s.profile().amountOfCoins() - coinsAtReach) / 60; },
       "GameoverUI",
       "DoubleBtnBox"},
      {"main screen free coins",
       {Kind::RewardedVideo, Kind::Interstitial},
       [](PlayScene& s) { CountPopups(s); },
       [](PlayScene& s) {
         s.Tap("FrontUI", "FreeCoinsButton");
         s.ui->GetScreen<FrontScreen>("FrontUI")->FreeCoinsClicked();
       },
       [](PlayScene& s) { return PopupsShown(s, "GetFreeRewardPopup"); },
       "FrontUI",
       "FreeCoinsButton"},
      {"main screen free gems",
       {Kind::Interstitial},
       [](PlayScene& s) { CountPopups(s); },
       [](PlayScene& s) {
         s.Tap("FrontUI", "FreeGemsButton");
         s.ui->GetScreen<FrontScreen>("FrontUI")->FreeGemsClicked();
       },
       [](PlayScene& s) { return PopupsShown(s, "GetFreeRewardPopup"); },
       "FrontUI",
       "FreeGemsButton"},
      {"free reward popup",
       {Kind::Interstitial},
       [](PlayScene& s) { coinsAtReach = s.profile().amountOfCoins(); },
       [](PlayScene&) {
         // Asks the manager directly for a 200-coin reward. No button is involved, so this entry
         // names none and the check for a waiting button is skipped. A gain of 200 counts as one
         // payout.
         FreeRewardManager::Instance().SetFreeRewardType(FreeRewardType::viewcoins, 200, true, false, false, nullptr,
                                                         nullptr);
       },
       [](PlayScene& s) { return (s.profile().amountOfCoins() - coinsAtReach) / 200; }},
      {"mission skip button",
       {Kind::Interstitial, Kind::RewardedVideo},
       [](PlayScene& s) {
         s.ui->QueuePopup("Task_popup");
         auto* popup = s.ui->GetScreen<TaskPopup>("Task_popup");
         ASSERT_NE(popup, nullptr);
         // A day of its own draws the offer again: the first mission's skip.
         popup->today = [] { return std::string("2026-03-02"); };
         popup->skipDraw = [] { return 10; };
         // The offer is drawn when the popup opens, so it has to be opened again for the two
         // replaced hooks to take effect.
         s.ui->ClosePopup("Task_popup");
         s.ui->QueuePopup("Task_popup");
         ASSERT_TRUE(popup->skipShown(0));
       },
       [](PlayScene& s) {
         s.Tap("Task_popup", "skip1");
         // The buttons are numbered from 1 and the missions from 0, so skip1 belongs to mission 0.
         s.ui->GetScreen<TaskPopup>("Task_popup")->OnClickSkip(0);
       },
       [](PlayScene&) { return TasksManager::Instance().GetTaskInfo(0).complete ? 1 : 0; },
       "Task_popup",
       "skip1"},
      {"weekly tasks refresh",
       {Kind::Interstitial, Kind::RewardedVideo},
       [](PlayScene& s) {
         ASSERT_TRUE(s.Tap("FrontUI", "WeeklyButton"));
         ASSERT_EQ(s.Popup(), "WeeklyPopUp");
         ASSERT_TRUE(s.CanTap("WeeklyPopUp", "RefreshButton"));
       },
       [](PlayScene& s) {
         s.Tap("WeeklyPopUp", "RefreshButton");
         s.ui->GetScreen<WeeklyPopUp>("WeeklyPopUp")->OnClickRefresh();
       },
       [](PlayScene& s) { return s.e.prefs().GetInt("WeeklyReClick", 0); },
       "WeeklyPopUp",
       "RefreshButton"},
      {"character select by video",
       {Kind::Interstitial, Kind::RewardedVideo},
       [](PlayScene& s) {
         ASSERT_TRUE(s.Tap("FrontUI", "CharactersButton"));
         ASSERT_TRUE(s.Tap("CharacterScreen", "NextButton"));
         auto* screen = s.ui->GetScreen<CharacterScreen>("CharacterScreen");
         ASSERT_EQ(screen->state(), CharacterScreen::State::freeWatch);
         // Remembered so that the payout check asks about the very character that was offered.
         freeRunner = screen->shownCharacter();
       },
       [](PlayScene& s) {
         s.Tap("CharacterScreen", "ActionButton");
         s.ui->GetScreen<CharacterScreen>("CharacterScreen")->ActionClicked();
       },
       [](PlayScene& s) { return s.profile().IsCollectionComplete(freeRunner) ? 1 : 0; },
       "CharacterScreen",
       "ActionButton"},
      {"coin box free coins",
       {Kind::RewardedVideo, Kind::Interstitial},
       [](PlayScene& s) {
         CountPopups(s);
         s.ui->QueuePopup("CoinsUI_quick");
         s.Frame();
         ASSERT_EQ(s.Popup(), "CoinsUI_quick");
       },
       [](PlayScene& s) {
         s.Tap("CoinsUI_quick", "CoinBoxButton");
         s.ui->GetScreen<QuickCoinsPopup>("CoinsUI_quick")->CoinBoxClicked();
       },
       [](PlayScene& s) { return PopupsShown(s, "GetFreeRewardPopup"); },
       "CoinsUI_quick",
       "CoinBoxButton"},
      {"upgrade row by video",
       {Kind::RewardedVideo, Kind::Interstitial},
       [](PlayScene& s) {
         // Set before the shop opens, so the day's offer does not depend on the real date.
         FreeUpgradeOffer::Instance().today = [] { return std::string("2026-12-25"); };
         ASSERT_TRUE(s.Tap("FrontUI", "ShopButton"));
         ASSERT_TRUE(FreeUpgradeOffer::Instance().canWatch);
         ASSERT_NE(UpgradeWatchButton(s), nullptr);
       },
       [](PlayScene& s) {
         // Looked up once, so both clicks reach the same button even if the first one changes the
         // row.
         auto* watch = UpgradeWatchButton(s)->gameObject()->GetComponent<BuyButtonIngame>();
         watch->OnClick();
         watch->OnClick();
       },
       [](PlayScene& s) { return s.profile().GetCurrentTier(FreeUpgradeOffer::Instance().currentWatchType); },
       nullptr,
       nullptr,
       UpgradeWatchButton},
      {"not-enough-currency free coins",
       {Kind::Interstitial},
       [](PlayScene& s) { ShortOf(s, NotEnoughCurrencyPopup::Currency::coins); },
       WatchForCurrency,
       [](PlayScene& s) { return PopupsShown(s, "GetFreeRewardPopup"); },
       "NotEnoughCurrencyPopup",
       "WatchButton"},
      {"watch-video popup",
       {Kind::Interstitial, Kind::RewardedVideo},
       [](PlayScene& s) {
         CountPopups(s);
         s.ui->QueuePopup("WatchVideoPopup");
         s.Frame();
         ASSERT_EQ(s.Popup(), "WatchVideoPopup");
       },
       [](PlayScene& s) {
         s.Tap("WatchVideoPopup", "WatchButton");
         s.ui->GetScreen<WatchVideoPopup>("WatchVideoPopup")->WatchClicked();
       },
       [](PlayScene& s) { return PopupsShown(s, "GetFreeRewardPopup"); },
       "WatchVideoPopup",
       "WatchButton"},
      {"mission popup's second opening, free gems",
       {Kind::Interstitial},
       [](PlayScene& s) {
         // Uses up the first opening, so that the press is the second. That opening asks for the
         // advertisement by itself, which is why this entry has no button.
         s.ui->QueuePopup("Task_popup");
         s.ui->ClosePopup("Task_popup");
         ASSERT_EQ(s.Popup(), "");
         CountPopups(s);
       },
       [](PlayScene& s) { s.ui->QueuePopup("Task_popup"); },
       [](PlayScene& s) { return PopupsShown(s, "GetFreeRewardPopup"); }},
      {"free gems button (short of gems)",
       {Kind::Interstitial},
       [](PlayScene& s) { ShortOf(s, NotEnoughCurrencyPopup::Currency::gems); },
       WatchForCurrency,
       [](PlayScene& s) { return PopupsShown(s, "GetFreeRewardPopup"); },
       "NotEnoughCurrencyPopup",
       "WatchButton"},
  };
}

}  // namespace

namespace {

// One test per caller, so a slow build runs them side by side.
class AdRewardCallers : public ::testing::TestWithParam<size_t> {};

// Test names may hold only letters, digits and underscores, so other characters are dropped and
// the next letter is raised: "save-me watch-video button" becomes SaveMeWatchVideoButton. Two
// callers ending up with the same name would clash when registered.
std::string CallerTestName(const ::testing::TestParamInfo<size_t>& info) {
  std::string name;
  bool upper = true;
  // The loop walks its own copy of the name, so the temporary list may be gone after the lookup.
  for (char ch : std::string(Callers()[info.param].name)) {
    // The cast matters because isalnum is undefined for negative values, which a plain char can
    // hold.
    if (!std::isalnum(static_cast<unsigned char>(ch))) {
      upper = true;
      continue;
    }
    name += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(ch))) : ch;
    upper = false;
  }
  return name;
}

}  // namespace

// Builds the list for its length while tests are being registered, before a scene exists, so
// Callers itself must not touch one. A new entry there gets its tests without a change here.
INSTANTIATE_TEST_SUITE_P(EveryCaller, AdRewardCallers, ::testing::Range<size_t>(0, Callers().size()), CallerTestName);

// Each caller against each state of the network: the first loaded
// advertisement of its order shows, and it pays once, or nothing shows and
// nothing is paid. A second press while the advertisement plays is the same request.
TEST_P(AdRewardCallers, ShowTheFirstLoadedOfTheirOrderAndPayOnce) {
  // Keeps the list alive for the whole test, since the caller below is a reference into it.
  const std::vector<Caller> callers = Callers();
  const Caller& c = callers[GetParam()];
  {
    for (Net net : {Net::Offline, Net::NotInitialised, Net::NoneLoaded, Net::InterstitialOnly, Net::RewardedOnly,
                    Net::Both}) {
      SCOPED_TRACE(std::string(c.name) + ", " + Name(net));
      PlayScene s;
      // Reached before the scripted network goes in, so advertisements asked for on the way do not
      // enter its counts.
      c.reach(s);
      if (::testing::Test::HasFatalFailure()) return;
      ScriptedAdProvider* script = Install(s, net);
      int before = c.paid(s);
      c.press(s);
      // Read straight after the press, while the half-second show is still running. It tells
      // whether the press itself started an advertisement.
      bool waiting = script->showing();
      if (waiting && c.button) {
        EXPECT_FALSE(s.CanTap(c.screen, c.button)) << "the button waits while the advertisement shows";
      }
      if (waiting && c.touch) {
        EXPECT_FALSE(c.touch(s)->interactable) << "the button waits while the advertisement shows";
      }
      // Outlasts the half-second show and leaves a second for the payout to arrive.
      s.Seconds(1.5);

      std::optional<Kind> expected;
      bool interstitial = net == Net::InterstitialOnly || net == Net::Both;
      bool rewarded = net == Net::RewardedOnly || net == Net::Both;
      // Works out the expected kind from the caller's order alone. For rewarded before
      // interstitial, Both gives the rewarded video and InterstitialOnly falls through to the
      // interstitial; if nothing listed is loaded it stays empty.
      for (Kind k : c.order)
        if (!expected && ((k == Kind::Interstitial && interstitial) || (k == Kind::RewardedVideo && rewarded)))
          expected = k;
      // An empty optional equals no kind, so both counts are expected to be 0 when nothing can
      // show.
      EXPECT_EQ(script->Count("ShowInterstitial"), expected == Kind::Interstitial ? 1 : 0);
      EXPECT_EQ(script->Count("ShowRewarded"), expected == Kind::RewardedVideo ? 1 : 0);
      EXPECT_EQ(c.paid(s) - before, expected ? 1 : 0);
      EXPECT_EQ(waiting, expected.has_value());
      if (net == Net::NotInitialised) {
        EXPECT_GE(script->Count("Initialize"), 1) << "the press starts the network";
      }
      // The flag belongs to the class and not to one scene, so it is checked after each state,
      // whether or not something was shown.
      EXPECT_FALSE(UIScreenController::isGetBtnPressed) << "the focus handling is back";
    }
  }
}

// The same callers when the video is closed early or fails to show: nothing is paid.
TEST_P(AdRewardCallers, PayNothingForAVideoClosedEarlyOrNotShown) {
  const std::vector<Caller> callers = Callers();
  const Caller& c = callers[GetParam()];
  // Leaves out callers with no video in their order. An order of just Interstitial stops here,
  // while Interstitial followed by RewardedVideo goes on.
  if (c.order.front() != Kind::RewardedVideo && c.order.size() < 2) return;  // interstitials pay on close
  {
    for (auto result : {ScriptedAdProvider::ShowResult::ClosedEarly, ScriptedAdProvider::ShowResult::FailedToShow}) {
      SCOPED_TRACE(std::string(c.name) + (result == ScriptedAdProvider::ShowResult::ClosedEarly ? ", closed early"
                                                                                             : ", failed to show"));
      PlayScene s;
      c.reach(s);
      if (::testing::Test::HasFatalFailure()) return;
      // With nothing but a video loaded, callers that prefer an interstitial are also forced onto
      // the video.
      ScriptedAdProvider* script = Install(s, Net::RewardedOnly);
      // Set before the press, because the result has to be in place when the show ends.
      script->showResult = result;
      int before = c.paid(s);
      c.press(s);
      s.Seconds(1.5);
      // A failed show hands the button back, so the second press may try again.
      EXPECT_GE(script->Count("ShowRewarded"), 1);
      EXPECT_EQ(c.paid(s) - before, 0);
    }
  }
}

// A video paid the revive while it held the app's focus, and the focus came
// back only after the revive wanted to count the run in: the run goes on.
TEST_F(PlayFixture, ARevivePaidWhileTheVideoHeldTheFocusResumesTheRun) {
  adScript->appPause = nullptr;  // the focus is moved by hand
  Play();
  Die();
  Seconds(1.1);
  // Taken away before the tap, so the whole show and the granting of the revive happen without
  // focus.
  e.SetFocus(false);
  ASSERT_TRUE(Tap("SaveMePopup", "WatchVideoBtn"));
  Seconds(2.0);  // the revive is granted and waits
  EXPECT_TRUE(game->isPaused());
  e.SetFocus(true);
  // Waits up to 360 frames for the count-in. Both conditions are needed: a run that exists but is
  // still paused has not resumed.
  EXPECT_GT(FramesUntil([this] { return Running() && !game->isPaused(); }, 60 * 6), 0)
      << "time scale " << e.time().timeScale() << ", top " << Top();
}

// The desktop's own advertisement: a full-screen overlay with a countdown,
// the app paused while it shows, nothing earned when closed early, the
// reward when it ran to its end (where it closes by itself), and the screens
// beneath untouchable.
TEST_F(PlayFixture, TheLocalAdvertisementPaysOnlyWhenWatchedToItsEnd) {
  ads::AdSettings settings;
  settings.loadSeconds = 0.2;
  settings.rewardedSeconds = 3.0;
  ads().UseProvider(std::make_unique<ads::LocalAdProvider>(settings, [this](bool p) { e.SetPaused(p); }));
  ads().Start();
  auto* overlay = e.scene().FindObjectOfType<AdOverlay>();
  ASSERT_NE(overlay, nullptr);
  // Loading takes 0.2 seconds, so the button is pressed only after the video reports itself
  // loaded.
  ASSERT_GT(FramesUntil([this] { return ads().IsLoaded(Kind::RewardedVideo); }, 120), 0);
  int popups = 0;
  engine::Subscription sub =
      ui->OnChangedScreen.Add([&popups](const std::string& n) { popups += n == "GetFreeRewardPopup"; });

  ASSERT_TRUE(Tap("FrontUI", "FreeCoinsButton"));
  ASSERT_TRUE(overlay->showingAdvertisement());
  EXPECT_FALSE(ui->gameIsFocused()) << "an advertisement pauses the app";
  EXPECT_EQ(overlay->countdownLabel()->text(), "3");
  EXPECT_FALSE(Tap("FrontUI", "FreeGemsButton") && popups > 0) << "the menu beneath takes no touch";
  // One of the three seconds, so the close that follows is an early one.
  Seconds(1.0);
  auto close = overlay->CloseButtonPoint();
  ASSERT_TRUE(close);
  // Down and up share the id 99 and have a frame between them, so they are taken as one tap on the
  // close button.
  e.input().TouchDown(99, *close);
  Frame();
  e.input().TouchUp(99, *close);
  Frames(2);
  EXPECT_FALSE(overlay->showingAdvertisement());
  EXPECT_TRUE(ui->gameIsFocused());
  EXPECT_EQ(popups, 0) << "closed early: nothing";

  ASSERT_GT(FramesUntil([this] { return ads().IsLoaded(Kind::RewardedVideo); }, 120), 0) << "the next one loads";
  ASSERT_TRUE(Tap("FrontUI", "FreeCoinsButton"));
  Seconds(2.9);
  // With 0.1 seconds left the label still reads 1: the countdown rounds up, so it shows 3 at the
  // start and does not reach 0 while time remains.
  EXPECT_EQ(overlay->countdownLabel()->text(), "1");
  EXPECT_EQ(popups, 0);
  EXPECT_FALSE(CanTap("FrontUI", "FreeGemsButton")) << "nothing beneath can be pressed";
  // Brings the total to 3.1 seconds, just past the video's length of 3.
  Seconds(0.2);
  EXPECT_FALSE(overlay->showingAdvertisement()) << "at its end it closes by itself";
  EXPECT_EQ(popups, 1);
}

// Banners show as rectangles in their slots once loaded and shown, and hide again.
TEST_F(PlayFixture, LocalBannersShowInTheirSlots) {
  ads::AdSettings settings;
  settings.loadSeconds = 0.1;
  // No pause hook is passed, since this test shows banners alone and they leave the app running.
  ads().UseProvider(std::make_unique<ads::LocalAdProvider>(settings, nullptr));
  ads().Start();
  Seconds(0.3);
  auto* overlay = e.scene().FindObjectOfType<AdOverlay>();
  ASSERT_TRUE(ads().IsBannerLoaded(Ads_Manager::BannerSlot::LargeBannerBottomLeft));
  ads().ShowBanner(Ads_Manager::BannerSlot::LargeBannerBottomLeft);
  // A frame has to pass before the panel reflects the request, both for showing and for hiding.
  Frame();
  // Panels are looked up by index, and 5 is the one for the large bottom-left banner.
  const engine::ui::Panel* banner = overlay->bannerPanel(5);
  ASSERT_TRUE(banner->IsShown());
  EXPECT_EQ(banner->size, engine::Vec2(300.0f, 250.0f));
  // Both coordinates are negative, which places the banner to the left of and below the middle of
  // the screen.
  EXPECT_LT(banner->position().x, 0.0f);
  EXPECT_LT(banner->position().y, 0.0f);
  // Another slot stays hidden, so showing one banner does not switch on its neighbours.
  EXPECT_FALSE(overlay->bannerPanel(0)->IsShown());
  ads().HideBanner(Ads_Manager::BannerSlot::LargeBannerBottomLeft);
  Frame();
  EXPECT_FALSE(banner->IsShown());
}

// The game over's own interstitial holds the screens beneath until it ends,
// and a player who waits (the bot) plays on after it.
TEST_F(PlayFixture, AfterTheRunsInterstitialThePlayerPlaysOn) {
  ads::AdSettings settings;
  settings.loadSeconds = 0.1;
  settings.interstitialSeconds = 2.0;
  ads().UseProvider(std::make_unique<ads::LocalAdProvider>(settings, [this](bool p) { e.SetPaused(p); }));
  ads().Start();
  // Longer than the 0.1 seconds of loading, so the interstitial is ready before the run begins.
  Seconds(0.3);
  Play();
  // Lets the bot press through the screens that follow the death; nothing else in this test taps
  // them.
  bot->pressScreens = true;
  Die();
  auto* overlay = e.scene().FindObjectOfType<AdOverlay>();
  ASSERT_GT(FramesUntil([&] { return overlay->showingAdvertisement(); }, 60 * 20), 0) << "the run's interstitial";
  // The bot is pressing screens all the while, so the game over still being on top shows that the
  // advertisement holds it there.
  EXPECT_EQ(Top(), "GameoverUI");
  EXPECT_GT(FramesUntil([this] { return Running(); }, 60 * 20), 0) << "top " << Top() << ", popup " << Popup();
  // The second run is under way at this point, and only the finished one has been counted.
  EXPECT_EQ(profile().numberOfRuns(), 1);
}
