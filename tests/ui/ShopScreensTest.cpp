// The character, helmet and shop screens and the popups that earn more, as a
// player reaches and presses them.
#include "PlayFixture.h"

#include "character/CharacterLook.h"
#include "engine/Animation.h"
#include "engine/Transform.h"
#include "engine/ui/Format.h"
#include "engine/ui/Label.h"
#include "engine/ui/Table.h"
#include "pickups/CharacterAttachmentCollection.h"
#include "pickups/Helmet.h"
#include "progression/CharacterScreenManager.h"
#include "progression/CharacterThemes.h"
#include "progression/FreeRewardManager.h"
#include "progression/FreeUpgradeOffer.h"
#include "progression/HelmetThemes.h"
#include "progression/PurchaseHandler.h"
#include "progression/UpgradePrices.h"
#include "ui/CharacterScreen.h"
#include "ui/HelmScreen.h"
#include "ui/NotificationSystem.h"
#include "ui/SaveMePopup.h"
#include "ui/UpgradeScreen.h"
#include "ui/WatchVideoPopup.h"

using namespace ui_test;
using C = Characters::CharacterType;

namespace {

// Presses the character, helmet and shop screens through their buttons, then checks coins, keys,
// ownership and the figure on stage. Tests on this fixture share one running game and reach
// screens from the menu, while the saving tests build a PlayScene on their own data directory, so
// that a second scene can read what the first left behind. Catalogues, clocks, dates and random
// draws belong to singletons, so a test replaces them before the step that reads them. Prices are
// read from the game's tables where possible, which leaves few fixed amounts to keep in step.
struct Shops : PlayFixture {
  // EXPECT is used because gtest's ASSERT macros only work in functions returning void. After a
  // failed tap the caller still runs on with whatever GetScreen gives.
  CharacterScreen* OpenCharacters() {
    EXPECT_TRUE(Tap("FrontUI", "CharactersButton"));
    EXPECT_EQ(Top(), "CharacterScreen");
    return ui->GetScreen<CharacterScreen>("CharacterScreen");
  }
  // Browses with the arrows to the runner in that place of the list.
  void BrowseTo(CharacterScreen* screen, int index) {
    // The guard ends the loop after 20 taps, so a place the list never reaches gives a failed test
    // and not an endless one.
    for (int guard = 0; screen->shownIndex() != index && guard < 20; ++guard) ASSERT_TRUE(Tap("CharacterScreen", "NextButton"));
    // ASSERT leaves only this helper, not the test that called it, so after a failure here the
    // caller goes on with the wrong runner shown.
    ASSERT_EQ(screen->shownIndex(), index);
  }
  // Looked up afresh on each call. The same component is read on the character screen and during a
  // run, so looks can be compared in both.
  FigureStyle* Figure() { return character->characterRoot->gameObject()->GetComponent<FigureStyle>(); }
};

}  // namespace

TEST_F(Shops, TheCharacterScreenTurnsTheShownRunnerInItsOutfit) {
  CharacterScreen* screen = OpenCharacters();
  ASSERT_NE(screen, nullptr);
  float yaw = screen->previewYaw();
  Seconds(1.0);
  // A plain difference, with the turn at 45 degrees a second. The tolerance of 2 degrees is worth
  // about 0.04 seconds of turning, room for uneven frame steps.
  EXPECT_NEAR(screen->previewYaw(), yaw + 45.0f, 2.0f);
  ASSERT_TRUE(Tap("CharacterScreen", "NextButton"));
  ASSERT_TRUE(Tap("CharacterScreen", "Outfit2"));
  EXPECT_EQ(screen->shownOutfit(), 2);
  // The screen's outfit number is checked right after the tap, but the figure's look is read only
  // after one more frame.
  Frame();
  EXPECT_EQ(Figure()->look, CharacterLooks::Instance().LookFor(screen->shownCharacter(), 2));
  // Leaving ends the preview: the figure wears the chosen runner again, facing the track.
  ASSERT_TRUE(Tap("CharacterScreen", "BackButton"));
  EXPECT_EQ(Top(), "FrontUI");
  Frame();
  // Outfit 2 was only looked at, never bought or selected, so it must leave no trace on the runner
  // the profile holds.
  EXPECT_EQ(Figure()->look, CharacterLooks::Instance().LookFor(C::rowan, 0));
  EXPECT_EQ(character->characterRoot->localRotation(), engine::kIdentity);
}

TEST_F(Shops, BuyingSelectsAndTooFewCoinsOffersAVideo) {
  CharacterScreen* screen = OpenCharacters();
  BrowseTo(screen, 2);
  C flint = screen->shownCharacter();
  int price = Characters::Instance().Find(flint)->Price;
  ASSERT_EQ(screen->state(), CharacterScreen::State::buy);
  // One coin short is the edge of the refusal: the tap must open the popup and leave the runner
  // locked.
  profile().SetAmountOfCoins(price - 1);
  ASSERT_TRUE(Tap("CharacterScreen", "ActionButton"));
  EXPECT_EQ(Popup(), "NotEnoughCurrencyPopup");
  EXPECT_FALSE(profile().IsCollectionComplete(flint));
  ASSERT_TRUE(Tap("NotEnoughCurrencyPopup", "WatchButton"));
  EXPECT_EQ(Popup(), "GetFreeRewardPopup");
  ASSERT_TRUE(Tap("GetFreeRewardPopup", "GetButton"));
  // The reward is 300, so the purchase below always leaves 299 whatever the runner costs: price -
  // 1 + 300 - price.
  EXPECT_EQ(profile().amountOfCoins(), price - 1 + 300);
  // An empty name means no popup is open. Both have to be gone before the screen's own button can
  // be pressed again.
  EXPECT_EQ(Popup(), "");
  ASSERT_TRUE(Tap("CharacterScreen", "ActionButton"));
  EXPECT_TRUE(profile().IsCollectionComplete(flint));
  EXPECT_EQ(profile().amountOfCoins(), 299);
  EXPECT_EQ(profile().currentCharacter(), static_cast<int>(flint)) << "bought on the screen: selected";
  EXPECT_EQ(screen->state(), CharacterScreen::State::select);
}

// A runner bought on the screen, then one of its outfits: each time the
// figure stops turning to cheer at the player under a banner naming what
// was unlocked, and goes back to idling and turning once it is over.
TEST_F(Shops, AnUnlockCheersOnTheStageUnderABannerThatNamesIt) {
  CharacterScreen* screen = OpenCharacters();
  BrowseTo(screen, 2);
  C flint = screen->shownCharacter();
  const auto& strings = e.Service<common::Strings>();
  // Found once and used through both unlocks, so the screen has to show and hide this same node
  // and not rebuild it.
  engine::Transform* banner = screen->transform()->FindDeep("UnlockBanner");
  ASSERT_NE(banner, nullptr);
  // Reads the words the label really holds. The node must exist under the banner and carry a
  // Label.
  auto text = [banner](const char* node) {
    return banner->FindDeep(node)->gameObject()->GetComponent<engine::ui::Label>()->text();
  };
  EXPECT_FALSE(banner->gameObject()->activeInHierarchy());
  struct Case {
    const char* what;
    int outfit;
    common::LanguageKey title, name;
  };
  // The order matters, because both cases share one profile: the outfit is bought for a runner
  // that the first case has already unlocked.
  const Case cases[] = {
      {"the runner", 0, common::LanguageKey::CharacterUnlocked, Characters::Instance().Find(flint)->name},
      {"its outfit", 1, common::LanguageKey::OutfitUnlocked, CharacterThemes::Instance().GetThemeForCharacter(flint, 1)->title},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Outfit 0 stands for the runner itself, which BrowseTo already shows, so only the second case
    // has to pick something first.
    if (c.outfit > 0) {
      ASSERT_TRUE(Tap("CharacterScreen", ("Outfit" + std::to_string(c.outfit)).c_str()));
    }
    ASSERT_EQ(screen->state(), CharacterScreen::State::buy);
    // Set to exactly the price in each round, so nothing depends on what the round before left
    // over.
    profile().SetAmountOfCoins(PurchaseHandler::CharacterPrice(flint, c.outfit).amount);
    ASSERT_TRUE(Tap("CharacterScreen", "ActionButton"));
    EXPECT_TRUE(screen->celebrating());
    EXPECT_TRUE(banner->gameObject()->activeInHierarchy());
    EXPECT_EQ(text("Title"), strings.Get(c.title));
    EXPECT_EQ(text("Name"), strings.Get(c.name));
    EXPECT_TRUE(character->characterModel->IsPlaying("celebrate"));
    Seconds(1.0);
    // A figure still turning would have moved some 45 degrees in that second, so an exact 180
    // shows that the turn is held.
    EXPECT_FLOAT_EQ(screen->previewYaw(), 180.0f) << "the cheer faces the player";
    // This wait comes on top of the second already spent, so it ends about a second after the
    // cheer does.
    Seconds(CharacterScreen::kCelebrateSeconds);
    EXPECT_FALSE(screen->celebrating());
    EXPECT_FALSE(banner->gameObject()->activeInHierarchy());
    EXPECT_TRUE(character->characterModel->IsPlaying("idle"));
    Seconds(0.5);
    // With that extra second, about 1.5 seconds of turning have passed, some 67 degrees at 45 a
    // second. A limit 5 degrees above the held 180 therefore leaves wide room.
    EXPECT_GT(screen->previewYaw(), 185.0f) << "turning again";
  }
  // Selecting what is owned is no unlock.
  ASSERT_TRUE(Tap("CharacterScreen", "Outfit0"));
  ASSERT_TRUE(Tap("CharacterScreen", "ActionButton"));
  EXPECT_FALSE(screen->celebrating());
}

// Leaving in the middle of the cheer ends it: the next visit starts calm.
TEST_F(Shops, LeavingTheScreenEndsTheCheer) {
  CharacterScreen* screen = OpenCharacters();
  BrowseTo(screen, 2);
  profile().SetAmountOfCoins(PurchaseHandler::CharacterPrice(screen->shownCharacter(), 0).amount);
  ASSERT_TRUE(Tap("CharacterScreen", "ActionButton"));
  // Makes sure there is a cheer to interrupt. Without it the checks after leaving would pass even
  // if none had started.
  ASSERT_TRUE(screen->celebrating());
  ASSERT_TRUE(Tap("CharacterScreen", "BackButton"));
  EXPECT_FALSE(screen->celebrating());
  // The figure is also the one seen in the menu and in runs, so its animation must stop along with
  // the screen's own state.
  EXPECT_FALSE(character->characterModel->IsPlaying("celebrate"));
  screen = OpenCharacters();
  EXPECT_FALSE(screen->transform()->FindDeep("UnlockBanner")->gameObject()->activeInHierarchy());
}

// Builds its own scene on a fresh data directory, since the test also checks that the unlock is
// written out and not just held in memory.
TEST(ShopsSaved, TheSecondRunnerIsFreeForAVideoWatchedToItsEnd) {
  std::string dir = FreshDataDir("shop");
  PlayScene saved(dir);
  ASSERT_TRUE(saved.Tap("FrontUI", "CharactersButton"));
  auto* screen = saved.ui->GetScreen<CharacterScreen>("CharacterScreen");
  ASSERT_TRUE(saved.Tap("CharacterScreen", "NextButton"));
  ASSERT_EQ(screen->state(), CharacterScreen::State::freeWatch);
  C maple = screen->shownCharacter();
  // Only a video on offer: an interstitial, which comes first, pays on its close.
  auto videoOnly = std::make_unique<ads::ScriptedAdProvider>();
  videoOnly->fillInterstitial = false;
  // Taken before the move, because videoOnly is empty after it. The pointer owns nothing and is
  // good only while this provider stays in use.
  saved.adScript = videoOnly.get();
  saved.ads().UseProvider(std::move(videoOnly));
  // Comes after UseProvider so that it is the new provider that gets started.
  saved.ads().Start();
  // The refused try comes first on purpose: closing the video early must leave the offer standing,
  // so the same button works on the second tap.
  saved.adScript->showResult = ads::ScriptedAdProvider::ShowResult::ClosedEarly;
  ASSERT_TRUE(saved.Tap("CharacterScreen", "ActionButton"));
  EXPECT_FALSE(saved.profile().IsCollectionComplete(maple)) << "a video skipped gives nothing";
  saved.adScript->showResult = ads::ScriptedAdProvider::ShowResult::Watched;
  ASSERT_TRUE(saved.Tap("CharacterScreen", "ActionButton"));
  EXPECT_TRUE(saved.profile().IsCollectionComplete(maple));
  EXPECT_FALSE(saved.profile().hasUnsavedChanges()) << "saved at once";
  EXPECT_EQ(saved.profile().currentCharacter(), static_cast<int>(maple));
}

// Back from a run, a player who has played a few runs is offered coins for a
// video, once a calendar day (UTC) whatever the answer.
TEST_F(Shops, BackFromARunTheVideoForCoinsIsOfferedOnceADay) {
  // A reference to the system's own clock function, so assigning to it changes the time the offer
  // sees.
  std::function<int64_t()>& clock = WatchFreeViewSystem::Instance().nowUtcSeconds;
  // Midnight UTC at the start of day 20000 since the epoch, or 1,728,000,000 seconds. Starting on
  // a day boundary lets the offsets below be read as times of day.
  const int64_t day = int64_t{20000} * 86400;
  auto runAndReturnAt = [&](int64_t now) {
    // The time is captured by value, because the clock is still called after this helper has
    // returned and its parameter is gone.
    clock = [now] { return now; };
    Play();
    ui->GoToMainMenuFromGame();
    // The popup is checked by the callers only after this frame, which gives the menu its turn to
    // put the offer up.
    Frame();
  };
  // Two short of the limit and not one, so that the run played next still leaves the profile below
  // it if that run is counted.
  profile().SetNumberOfRuns(WatchVideoPopup::kRunsBeforeOffer - 2);
  runAndReturnAt(day + 3600);
  EXPECT_EQ(Popup(), "") << "a new player's first runs are their own";

  profile().SetNumberOfRuns(WatchVideoPopup::kRunsBeforeOffer);
  // The same moment as the visit before. A return that showed no offer must not use up the day.
  runAndReturnAt(day + 3600);
  ASSERT_EQ(Popup(), "WatchVideoPopup");
  int coins = profile().amountOfCoins();
  ASSERT_TRUE(Tap("WatchVideoPopup", "WatchButton"));
  ASSERT_EQ(Popup(), "GetFreeRewardPopup");
  ASSERT_TRUE(Tap("GetFreeRewardPopup", "GetButton"));
  EXPECT_EQ(profile().amountOfCoins(), coins + 200);
  EXPECT_EQ(Popup(), "");

  runAndReturnAt(day + 86399);
  EXPECT_EQ(Popup(), "") << "the same day, the last second of it";
  // Only 82,800 seconds after the offer that was shown, less than 24 hours. The day number has
  // gone from 20000 to 20001, and that decides, not the time since the last offer.
  runAndReturnAt(day + 86400);
  ASSERT_EQ(Popup(), "WatchVideoPopup") << "the next day";
  // Declined with the back key: nothing paid, and not offered again that day.
  e.input().SetKey(engine::Key::Escape, true);
  Frame();
  e.input().SetKey(engine::Key::Escape, false);
  Frame();
  EXPECT_EQ(Popup(), "");
  EXPECT_EQ(profile().amountOfCoins(), coins + 200);
  runAndReturnAt(day + 86400 + 60);
  EXPECT_EQ(Popup(), "");
}

TEST_F(Shops, ARunnerTriedForOneRunIsGivenBackAfterIt) {
  CharacterScreen* screen = OpenCharacters();
  BrowseTo(screen, 3);
  C tried = screen->shownCharacter();
  ASSERT_TRUE(CanTap("CharacterScreen", "TryButton"));
  ASSERT_TRUE(Tap("CharacterScreen", "TryButton"));
  // The tap on the try button is enough to start the run, so the test just lets frames pass until
  // it is under way.
  ASSERT_GT(FramesUntil([this] { return Running(); }), 0);
  // During the try the profile reports the tried runner as the current one although it is not
  // owned, so ownership has to be asked for separately.
  EXPECT_EQ(profile().currentCharacter(), static_cast<int>(tried));
  EXPECT_EQ(Figure()->look, CharacterLooks::Instance().LookFor(tried, profile().currentThemeIndex()));
  EXPECT_FALSE(profile().IsCollectionComplete(tried));
  // Going back to the menu ends the try by itself; the runner does not have to die first.
  ui->GoToMainMenuFromGame();
  Frame();
  EXPECT_EQ(profile().currentCharacter(), static_cast<int>(C::rowan));
}

TEST_F(Shops, TheHelmetScreenBuysWearsAndFillsTheStock) {
  Helmets& helmets = Helmets::Instance();
  helmets.helmData[Helmets::HelmType::normal] = {common::LanguageKey::HelmNormal, "", 0, Helmets::UnlockType::alwaysUnlocked, {}};
  helmets.helmData[Helmets::HelmType::miner] = {common::LanguageKey::HelmNormal, "", 500, Helmets::UnlockType::coins, {}};
  // The list is replaced as a whole, so it holds just these two and one tap on the next arrow
  // reaches the miner. It must be set before the screen opens.
  helmets.helmOrder = {Helmets::HelmType::normal, Helmets::HelmType::miner};
  HelmetThemes::HelmetTheme lamp;
  lamp.price = 2;
  lamp.unlockType = Helmets::UnlockType::keys;
  lamp.identifier = HelmetThemes::ThemeIdentifier::minerLamp;
  // A single theme, so its button is Theme0.
  HelmetThemes::Instance().helmetThemes[Helmets::HelmType::miner] = {lamp};
  // Meant to come out even: 500 coins for the helmet and the last 300 for the stock pack, with
  // both keys going on the theme. The zero balances checked below depend on these sums.
  profile().SetAmountOfCoins(800);
  profile().SetAmountOfKeys(2);
  OpenCharacters();
  ASSERT_TRUE(Tap("CharacterScreen", "HelmetsButton"));
  ASSERT_EQ(Top(), "HelmScreen");
  auto* screen = ui->GetScreen<HelmScreen>("HelmScreen");
  ASSERT_TRUE(Tap("HelmScreen", "NextButton"));
  EXPECT_EQ(screen->shownHelmet(), Helmets::HelmType::miner);
  ASSERT_TRUE(Tap("HelmScreen", "ActionButton"));  // buy
  EXPECT_TRUE(profile().IsHelmetUnlocked(Helmets::HelmType::miner));
  ASSERT_TRUE(Tap("HelmScreen", "ActionButton"));  // wear
  EXPECT_EQ(profile().currentHelmet(), Helmets::HelmType::miner);
  ASSERT_TRUE(Tap("HelmScreen", "Theme0"));  // buy the theme
  ASSERT_TRUE(Tap("HelmScreen", "Theme0"));  // wear it
  EXPECT_TRUE(profile().HelmetUserData().IsThemeActive(Helmets::HelmType::miner, lamp.identifier));
  EXPECT_EQ(profile().amountOfKeys(), 0);
  // Compared with the amount before the tap, so the check does not depend on what a new profile
  // starts with.
  int stock = profile().GetUpgradeAmount(PropType::helmet);
  ASSERT_TRUE(Tap("HelmScreen", "StockButton"));
  EXPECT_EQ(profile().GetUpgradeAmount(PropType::helmet), stock + HelmScreen::kStockPack);
  EXPECT_EQ(profile().amountOfCoins(), 0);
  // The first pack took the last coins, so the same button now has to lead to the popup.
  ASSERT_TRUE(Tap("HelmScreen", "StockButton"));
  EXPECT_EQ(Popup(), "NotEnoughCurrencyPopup");
}

namespace {
// From the menu to the helmet screen, showing the helmet in that place of the list.
HelmScreen* OpenHelmetsAt(PlayScene& s, int index) {
  EXPECT_TRUE(s.Tap("FrontUI", "CharactersButton"));
  EXPECT_TRUE(s.Tap("CharacterScreen", "HelmetsButton"));
  auto* screen = s.ui->GetScreen<HelmScreen>("HelmScreen");
  // Taps are counted and not checked against the helmet shown, so the index is right only if the
  // screen opens on the first one. Callers therefore assert shownHelmet afterwards.
  for (int i = 0; i < index; ++i) EXPECT_TRUE(s.Tap("HelmScreen", "NextButton"));
  return screen;
}
}  // namespace

TEST_F(Shops, AHelmetTriedForOneRunIsWornInItAndGivenBackAfter) {
  const Helmets::HelmType miner = Helmets::HelmType::miner;
  HelmScreen* screen = OpenHelmetsAt(*this, 1);
  ASSERT_EQ(screen->shownHelmet(), miner);
  const int64_t coins = profile().amountOfCoins();
  // The profile can only add, so the helper adds the difference: with 3 in stock, stock(1) adds
  // -2.
  auto stock = [this](int n) { profile().IncreaseUpgradeAmount(PropType::helmet, n - profile().GetUpgradeAmount(PropType::helmet)); };
  // A run could not put it on without one in stock.
  stock(0);
  EXPECT_FALSE(CanTap("HelmScreen", "TryButton"));
  stock(1);
  ASSERT_TRUE(CanTap("HelmScreen", "TryButton"));
  ASSERT_TRUE(Tap("HelmScreen", "PrevButton"));
  EXPECT_FALSE(CanTap("HelmScreen", "TryButton")) << "the helmet everyone owns";
  ASSERT_TRUE(Tap("HelmScreen", "NextButton"));

  ASSERT_TRUE(Tap("HelmScreen", "TryButton"));
  ASSERT_GT(FramesUntil([this] { return Running(); }), 0);
  // Trying makes the miner the current helmet but does not put it on. This button does, which is
  // why the stock had to be 1.
  ASSERT_TRUE(Tap("IngameUI", "HelmetButton"));
  Helmet* helmet = game->attachment->helmet;
  EXPECT_TRUE(helmet->isActive);
  EXPECT_EQ(helmet->GetCurrentEquippedHelmet(), miner);
  EXPECT_TRUE(helmet->IsLowrider()) << "the tried helmet's own power";
  Frame();
  EXPECT_EQ(Figure()->look.helmet.shape, FigureHelm::Miner);

  character->OnCriticalHit.Raise(Character::CriticalHitType::Gear);  // the helmet takes the first
  // The helmet has to be off before Die, or it could take that hit as well and the run would go
  // on.
  ASSERT_GT(FramesUntil([helmet] { return !helmet->isActive; }), 0);
  Seconds(1.0);
  Die();
  Seconds(1.1);
  // Turning down the revive lets the run end. The profile is checked on the game over screen, so
  // the helmet is given back there and not only in the menu.
  ASSERT_TRUE(Tap("SaveMePopup", "CancelButton"));
  ASSERT_GT(FramesUntil([this] { return Top() == "GameoverUI"; }), 0);
  EXPECT_EQ(profile().currentHelmet(), Helmets::HelmType::normal);
  EXPECT_FALSE(profile().IsHelmetUnlocked(miner));
  // At least, not equal, because coins picked up during the run may have been added.
  EXPECT_GE(profile().amountOfCoins(), coins) << "nothing was paid for the try";

  // Once a session each: the miner's try is spent, the next helmet's is not.
  ui->GoToMainMenuFromGame();
  Frame();
  // With one in stock again, a missing try button can only come from the try already used.
  stock(1);
  screen = OpenHelmetsAt(*this, 1);
  ASSERT_EQ(screen->shownHelmet(), miner);
  EXPECT_FALSE(CanTap("HelmScreen", "TryButton"));
  ASSERT_TRUE(Tap("HelmScreen", "NextButton"));
  EXPECT_TRUE(CanTap("HelmScreen", "TryButton"));
}

// The window closed in the middle of a tried run: what was saved is the
// player's own helmet, and the tried one is not theirs.
TEST(ShopsSaved, ATriedHelmetIsNeverSaved) {
  std::string dir = FreshDataDir("helm-try");
  const Helmets::HelmType miner = Helmets::HelmType::miner;
  {
    // The inner block destroys the first scene before another opens the same directory.
    PlayScene play(dir);
    HelmScreen* screen = OpenHelmetsAt(play, 1);
    ASSERT_EQ(screen->shownHelmet(), miner);
    ASSERT_TRUE(play.Tap("HelmScreen", "TryButton"));
    ASSERT_GT(play.FramesUntil([&play] { return play.Running(); }), 0);
    ASSERT_TRUE(play.Tap("IngameUI", "HelmetButton"));
    // The profile in memory does name the miner here, so the check after reloading has something
    // to catch.
    ASSERT_EQ(play.profile().currentHelmet(), miner);
    play.e.Quit();
    play.Frame();
  }
  PlayScene next(dir);
  EXPECT_EQ(next.profile().currentHelmet(), Helmets::HelmType::normal);
  EXPECT_FALSE(next.profile().IsHelmetUnlocked(miner));
}

// A runner tried for one run lies over the player's own: closed in the
// middle of the tried run, the save still holds the player's runner and
// outfit, and the tried one's outfit choice is untouched.
TEST(ShopsSaved, ATriedRunnerIsNeverSaved) {
  std::string dir = FreshDataDir("runner-try");
  // Kept outside the inner block because they must outlive the first scene. The reloaded profile
  // is compared with these and not with a fixed runner.
  int own = 0, ownOutfit = 0, triedOutfitBefore = 0;
  C tried{};
  {
    PlayScene play(dir);
    own = play.profile().currentCharacter();
    ownOutfit = play.profile().currentThemeIndex();
    ASSERT_TRUE(play.Tap("FrontUI", "CharactersButton"));
    auto* screen = play.ui->GetScreen<CharacterScreen>("CharacterScreen");
    for (int guard = 0; screen->shownIndex() != 3 && guard < 20; ++guard) ASSERT_TRUE(play.Tap("CharacterScreen", "NextButton"));
    tried = screen->shownCharacter();
    // Read before the try starts, because picking the tried runner's outfit for the run is what
    // could overwrite it.
    triedOutfitBefore = play.profile().GetIndexForLastSelectedTheme(tried);
    ASSERT_TRUE(play.Tap("CharacterScreen", "TryButton"));
    ASSERT_GT(play.FramesUntil([&play] { return play.Running(); }), 0);
    ASSERT_EQ(play.profile().currentCharacter(), static_cast<int>(tried));
    play.e.Quit();
    play.Frame();
  }
  PlayScene next(dir);
  EXPECT_EQ(next.profile().currentCharacter(), own);
  EXPECT_EQ(next.profile().currentThemeIndex(), ownOutfit);
  EXPECT_EQ(next.profile().GetIndexForLastSelectedTheme(tried), triedOutfitBefore);
  EXPECT_FALSE(next.profile().IsCollectionComplete(tried));
}

TEST_F(Shops, TheReviveOffersCoinShopComesBackWithAFreshClock) {
  Play();
  Die();
  Seconds(2.0);
  ASSERT_TRUE(Tap("SaveMePopup", "SaveMeCoinScreenButton"));
  EXPECT_EQ(Popup(), "CoinsUI_quick");
  // The open popup stands first and the revive offer waits behind it, which is how closing the
  // shop leads back to the offer.
  EXPECT_EQ(ui->popupQueue(), (std::vector<std::string>{"CoinsUI_quick", "SaveMePopup"}));
  int coins = profile().amountOfCoins();
  ASSERT_TRUE(Tap("CoinsUI_quick", "CoinBoxButton"));
  ASSERT_TRUE(Tap("GetFreeRewardPopup", "GetButton"));
  EXPECT_EQ(profile().amountOfCoins(), coins + 300);
  EXPECT_EQ(Popup(), "CoinsUI_quick");
  EXPECT_FALSE(CanTap("CoinsUI_quick", "CoinBoxButton")) << "the coin box cools down";
  ASSERT_TRUE(Tap("CoinsUI_quick", "CloseButton"));
  EXPECT_EQ(Popup(), "SaveMePopup");
  // The offer had already been running when the shop was opened, two seconds after the death. A
  // clock that was merely paused would come back with that time missing.
  EXPECT_GT(ui->GetScreen<SaveMePopup>("SaveMePopup")->timeLeft, 9.5f);
}

TEST_F(Shops, TheShopListsItsRowsInOrderAndSellsLevels) {
  // A fixed day keeps the offer from changing with the date on which the test is run.
  FreeUpgradeOffer::Instance().today = [] { return std::string("2026-12-25"); };
  profile().SetAmountOfCoins(100000);
  ASSERT_TRUE(Tap("FrontUI", "ShopButton"));
  ASSERT_EQ(Top(), "UpgradesUI_shop");
  auto* shop = ui->GetScreen<UpgradeScreen>("UpgradesUI_shop");
  std::vector<std::string> names;
  for (engine::Transform* t : shop->table()->OrderedChildren()) names.push_back(t->gameObject()->name());
  EXPECT_EQ(names, (std::vector<std::string>{"000", "001", "002", "003", "004", "005", "006", "007", "008", "009"}));
  // The table has ten children but only eight are upgrade rows, so a place in rows() is not the
  // same as a place in the table.
  ASSERT_EQ(shop->rows().size(), 8u);
  EXPECT_EQ(shop->rows()[0]->type(), PropType::sprint);
  EXPECT_EQ(shop->rows()[5]->type(), PropType::chest);
  // The free offer is one of the permanent rows; buying the others level by level.
  FreeUpgradeOffer& offer = FreeUpgradeOffer::Instance();
  ASSERT_TRUE(offer.canWatch);
  UpgradeHelper* freeRow = shop->Row(offer.currentWatchType);
  EXPECT_TRUE(freeRow->watchButtonShown());
  EXPECT_FALSE(freeRow->buyButtonShown());
  // Calls the button's own handler, so it works wherever the row stands in the list.
  freeRow->transform()->FindDeep("WatchButton")->gameObject()->GetComponent<BuyButtonIngame>()->OnClick();
  EXPECT_EQ(profile().GetCurrentTier(offer.currentWatchType), 1);
  EXPECT_EQ(profile().amountOfCoins(), 100000);
  EXPECT_TRUE(freeRow->buyButtonShown()) << "used: the row sells the next level";
  const UpgradePrice* up = UpgradePriceList::Instance().Find(offer.currentWatchType);
  // The offer gave level 1 for nothing, so the row has to quote the price of level 2.
  EXPECT_EQ(freeRow->priceText(), engine::ui::GroupThousands(up->getPrice(2)));
  // Up to the top, where there is nothing left to buy.
  PropType type = offer.currentWatchType;
  // Levels run from 0 to numberOfTiers - 1 and level 1 was free. With 7 tiers this buys levels 2
  // to 6, five purchases, and getPrice(level) is the cost of reaching that level.
  for (int level = 2; level < up->numberOfTiers; ++level) {
    int before = profile().amountOfCoins();
    freeRow->transform()->FindDeep("BuyButton")->gameObject()->GetComponent<BuyButtonIngame>()->OnClick();
    EXPECT_EQ(before - profile().amountOfCoins(), up->getPrice(level));
  }
  EXPECT_EQ(profile().GetCurrentTier(type), up->numberOfTiers - 1);
  EXPECT_FALSE(freeRow->buyButtonShown());
  EXPECT_EQ(freeRow->filledTiers(), freeRow->tierSlots());
}

TEST_F(Shops, BuyingABoxOpensTheCelebration) {
  profile().SetAmountOfCoins(100000);
  ASSERT_TRUE(Tap("FrontUI", "ShopButton"));
  auto* shop = ui->GetScreen<UpgradeScreen>("UpgradesUI_shop");
  int pending = RewardManager::rewardsToUnlockCount();
  shop->Row(PropType::chest)->transform()->FindDeep("BuyButton")->gameObject()->GetComponent<BuyButtonIngame>()->OnClick();
  EXPECT_EQ(RewardManager::rewardsToUnlockCount(), pending + 1);
  EXPECT_EQ(Popup(), "CelebrationPopup");
}

// A bought box is the track's box: its content comes from the first-box
// gifts and the prize table when it is bought, and the price stays paid.
TEST_F(Shops, ABoughtBoxIsDrawnFromThePrizeTable) {
  profile().SetAmountOfCoins(100000);
  ASSERT_TRUE(Tap("FrontUI", "ShopButton"));
  auto* shop = ui->GetScreen<UpgradeScreen>("UpgradesUI_shop");
  Chest& chest = RewardManager::Instance().chest();
  ASSERT_FALSE(chest.prizeTables.empty());
  // Protects front() below, which is undefined on an empty table.
  ASSERT_FALSE(chest.prizeTables[0].empty());
  chest.random01 = [] { return 0.0f; };  // the table's first entry
  // Together with the draw of 0 this makes the result known: the first entry, in its smallest
  // amount.
  chest.randomRange = [](int min, int) { return min; };
  const Chest::PrizeEntry& drawn = chest.prizeTables[0].front();
  // Boxes have no levels to climb, so each purchase in the loop costs the price of level 1.
  const int price = UpgradePriceList::Instance().Find(PropType::chest)->getPrice(1);
  struct Case {
    int openedBefore;
    // Set in the last case so that this one-time gift cannot take the place of the draw from the
    // table.
    bool gemGiftGiven;
    CelebrationRewardType type;
    int amount;
  } cases[] = {
      {0, false, CelebrationRewardType::coins, 1000},  // the first box's gift
      {2, false, CelebrationRewardType::powerup, 2},   // the third: score boosters
      {5, true, drawn.itemType, drawn.min},            // past the gifts: a draw
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.openedBefore);
    // Both gift conditions are written anew in each round, so the boxes bought in earlier rounds
    // do not shift the count.
    profile().SetAmountOfChestesOpened(c.openedBefore);
    profile().SetHasReceivedFirstMBKey(c.gemGiftGiven);
    const int coins = profile().amountOfCoins();
    // The celebration from the round before has not been closed, so the handler is called directly
    // and not through a tap on the screen.
    shop->Row(PropType::chest)->transform()->FindDeep("BuyButton")->gameObject()->GetComponent<BuyButtonIngame>()->OnClick();
    EXPECT_EQ(coins - profile().amountOfCoins(), price);
    EXPECT_EQ(profile().amountOfChestesOpened(), c.openedBefore + 1);
    ASSERT_TRUE(profile().lastAddedReward());
    const CelebrationReward& box = *profile().lastAddedReward();
    EXPECT_EQ(box.CelebrationRewardOrigin, CelebrationRewardOrigin::Chest);
    EXPECT_EQ(box.rewardType, c.type);
    EXPECT_EQ(box.amount, c.amount);
    EXPECT_EQ(Popup(), "CelebrationPopup");
  }
}

TEST_F(Shops, TheMenuBadgeCountsWhatCanBeBoughtNow) {
  NotificationSystem& badges = NotificationSystem::Instance();
  profile().SetAmountOfCoins(0);
  // Keys are cleared too, since some things are sold for keys and would be counted.
  profile().SetAmountOfKeys(0);
  EXPECT_EQ(badges.PurchasableCharacters(), 0);
  EXPECT_EQ(badges.PurchasableUpgrades(), 0);
  const UpgradePrice* shield = UpgradePriceList::Instance().Find(PropType::shield);
  // The lower of two known prices, so at least one purchase is within reach. Which one is left
  // open, and so the two counts are added up below.
  int cheapest = std::min(shield->getPrice(1), CharacterThemes::Instance().GetThemeForCharacter(C::rowan, 1)->price);
  profile().SetAmountOfCoins(cheapest);
  EXPECT_GT(badges.PurchasableCharacters() + badges.PurchasableUpgrades(), 0);
  ui->PushScreen("CharacterScreen");
  ui->PushScreen("FrontUI");  // back to the menu, which shows its badges again
  engine::Transform* icon = ui->GetScreenFromCache("FrontUI")->transform()->FindDeep("NotificationIcon");
  EXPECT_TRUE(icon->gameObject()->activeSelf());
}

TEST_F(Shops, ADoubleTapOnTheFreeUpgradeGrantsItOnce) {
  FreeUpgradeOffer::Instance().today = [] { return std::string("2026-12-25"); };
  ASSERT_TRUE(Tap("FrontUI", "ShopButton"));
  auto* shop = ui->GetScreen<UpgradeScreen>("UpgradesUI_shop");
  FreeUpgradeOffer& offer = FreeUpgradeOffer::Instance();
  ASSERT_TRUE(offer.canWatch);
  PropType type = offer.currentWatchType;
  auto* watch = shop->Row(type)->transform()->FindDeep("WatchButton")->gameObject()->GetComponent<BuyButtonIngame>();
  // Keeps the first video open while the second click comes. The wait of one second then runs past
  // its end.
  adScript->showSeconds = 0.5f;  // the video plays for a while
  int shown = adScript->Count("ShowRewarded");
  watch->OnClick();
  EXPECT_TRUE(watch->purchaseInProgress());
  watch->OnClick();
  Seconds(1.0);
  EXPECT_EQ(adScript->Count("ShowRewarded"), shown + 1);
  EXPECT_EQ(profile().GetCurrentTier(type), 1);
  EXPECT_FALSE(watch->purchaseInProgress());
  // A video closed early grants nothing and frees the button.
  adScript->showResult = ads::ScriptedAdProvider::ShowResult::ClosedEarly;
  // The first video used up the offer. It is put back by hand so that the next click really plays
  // a video and tests the early close.
  offer.canWatch = true;
  watch->OnClick();
  Seconds(1.0);
  EXPECT_EQ(profile().GetCurrentTier(type), 1);
  EXPECT_FALSE(watch->purchaseInProgress());
}
