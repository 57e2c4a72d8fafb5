// Buying with coins, gems and tokens: what is paid, what is unlocked, what
// the missions hear, and that a refused purchase changes nothing.
#include "ProgressionFixture.h"

#include "progression/AchievesManager.h"
#include "progression/CharacterScreenManager.h"
#include "progression/FreeUpgradeOffer.h"
#include "progression/HelmetThemes.h"
#include "progression/PurchaseHandler.h"
#include "progression/UpgradePrices.h"

using namespace progression_test;

namespace {

// Drives two ways of buying against the small catalogue of the fixture. Characters and outfits go
// through CharacterScreenManager, where Buy turns the unlock event into a yes or no; helmets,
// upgrades and the free offer go through PurchaseHandler, which answers a listener that Button
// counts. A typical test fills the wallet, buys, then compares the balances, what is owned and
// what TasksManager counted. Purchases finish inside the call, so the results can be read on the
// next line.
struct Purchases : CatalogueFixture {
  CharacterScreenManager& manager = CharacterScreenManager::Instance();
  // Buys through the screen's manager, as the character screen does; true when it succeeded.
  bool Buy(C character, int outfit) {
    int unlocked = 0;
    // The handler writes to a local counter, so the subscription must not outlive this method.
    auto sub = manager.OnUnlocked.Add([&](C, int) { ++unlocked; });
    manager.PurchaseCharacter(CharacterScreenManager::CharacterPurchaseInitiator::characterScreen, character, outfit);
    EXPECT_FALSE(manager.purchaseInProgress()) << "a purchase completes within the call";
    // Success means exactly one unlock event: 0 is a refusal, and a second event for one purchase
    // would read as a failure too.
    return unlocked == 1;
  }
};

// One listener for both interfaces, so upgrade and helmet results add up in the same two counters.
// A test that goes on using the same Button has to expect running totals.
struct Button : UpgradePurchaseListener, HelmetPurchaseListener {
  int ok = 0, failed = 0;
  void PurchaseSuccessful() override { ++ok; }
  void PurchaseFailure() override { ++failed; }
  void PurchaseHelmetSuccess() override { ++ok; }
  void PurchaseHelmetFailure() override { ++failed; }
};

}  // namespace

TEST_F(Purchases, CharactersAndOutfitsByCurrency) {
  // Outfit 0 is the character itself; 1 and up count through the outfit list, so for maple 1 costs
  // 50 coins, 2 costs 3 gems and 4 is past the end. The last field names the spending target that
  // must have risen, or none for a refusal.
  struct Case {
    const char* what;
    C character;
    int outfit, coins, keys;
    bool bought;
    int coinsAfter, keysAfter;
    TaskTarget spent;
  } cases[] = {
      {"price equal to the coins", C::maple, 0, 100, 0, true, 0, 0, TaskTarget::SpendCoin},
      {"one coin short", C::maple, 0, 99, 50, false, 99, 50, TaskTarget::none},
      {"gems, not coins", C::flint, 0, 1000, 5, true, 1000, 0, TaskTarget::SpendKeys},
      {"gems one short", C::flint, 0, 1000, 4, false, 1000, 4, TaskTarget::none},
      {"outfit for coins", C::maple, 1, 60, 0, true, 10, 0, TaskTarget::SpendCoin},
      {"outfit for gems", C::maple, 2, 0, 3, true, 0, 0, TaskTarget::SpendKeys},
      {"free is never bought", C::rowan, 0, 500, 500, false, 500, 500, TaskTarget::none},
      {"tokens are collected, not bought", C::aspen, 0, 500, 500, false, 500, 500, TaskTarget::none},
      {"an outfit by tokens", C::maple, 3, 500, 500, false, 500, 500, TaskTarget::none},
      {"an outfit past the list", C::maple, 4, 500, 500, false, 500, 500, TaskTarget::none},
      {"a negative outfit", C::maple, -1, 500, 500, false, 500, 500, TaskTarget::none},
      {"a character not in the catalogue", C::ember, 0, 500, 500, false, 500, 500, TaskTarget::none},
  };
  // The wallet and the two spending counts are set anew for each case, but ownership carries over.
  // That is why the checks after the loop find maple and its outfits 1 and 2 unlocked together.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Without clearing both counts, coins or gems spent in an earlier case would satisfy the
    // checks on Reported below.
    TasksManager::Instance().RemoveProgressForThis(TaskTarget::SpendCoin);
    TasksManager::Instance().RemoveProgressForThis(TaskTarget::SpendKeys);
    profile.SetAmountOfCoins(c.coins);
    profile.SetAmountOfKeys(c.keys);
    int tokens = profile.GetCollectedSymbols(c.character);
    EXPECT_EQ(Buy(c.character, c.outfit), c.bought);
    EXPECT_EQ(profile.amountOfCoins(), c.coinsAfter);
    EXPECT_EQ(profile.amountOfKeys(), c.keysAfter);
    if (c.spent != TaskTarget::none) {
      EXPECT_GT(Reported(c.spent), 0);
    }
    // The sum is compared with 0 first, and the resulting bool must equal bought: a refused
    // purchase reports no spending in either currency.
    EXPECT_EQ(Reported(TaskTarget::SpendCoin) + Reported(TaskTarget::SpendKeys) > 0, c.bought);
    if (!c.bought) {
      EXPECT_EQ(profile.GetCollectedSymbols(c.character), tokens);
      // Outfit 0 is the character and -1 names nothing, so only numbers above 0 have an outfit to
      // look up.
      if (c.outfit > 0) {
        EXPECT_FALSE(profile.IsThemeUnlockedForCharacter(c.character, c.outfit));
      }
    }
  }
  EXPECT_TRUE(profile.IsCollectionComplete(C::maple));
  EXPECT_TRUE(profile.IsThemeUnlockedForCharacter(C::maple, 1));
  EXPECT_TRUE(profile.IsThemeUnlockedForCharacter(C::maple, 2));
  EXPECT_FALSE(profile.IsThemeUnlockedForCharacter(C::maple, 4));
}

TEST_F(Purchases, BuyingAddsTheWholePriceInTokensAndCountsOwnedCharacters) {
  // Tokens already collected do not lower the price. The 30 stay, the full 100 are added and the
  // total is 130; the wallet holds exactly 100, which is just enough.
  profile.CollectSymbol(C::maple, 30);
  profile.SetAmountOfCoins(100);
  ASSERT_TRUE(Buy(C::maple, 0));
  EXPECT_EQ(profile.GetCollectedSymbols(C::maple), 130);
  EXPECT_TRUE(profile.IsCollectionComplete(C::maple));
  EXPECT_EQ(profile.stats().Get(Stat::OwnCharacters), 2) << "rowan is free, maple bought";
  EXPECT_EQ(AchievesManager::Instance().LastReported(AchieveType::Partner), 2);
}

TEST_F(Purchases, TheCharactersMissionTargetIsReportedForCoinsOnly) {
  profile.SetAmountOfCoins(1000);
  profile.SetAmountOfKeys(10);
  // The outfits carry no mission target of their own. The report comes from maple's record, whose
  // target is Jump, and one purchase counts as 1 whatever it cost: 50 coins raise it to 1, then 3
  // gems leave it there.
  ASSERT_TRUE(Buy(C::maple, 1));  // coins
  EXPECT_EQ(Reported(TaskTarget::Jump), 1);
  ASSERT_TRUE(Buy(C::maple, 2));  // gems
  EXPECT_EQ(Reported(TaskTarget::Jump), 1);
}

TEST_F(Purchases, ADoubleTapBuysOnce) {
  profile.SetAmountOfCoins(1000);
  // The second request comes while the first is still in progress (the
  // screen hears the unlock and taps again).
  int requests = 0;
  auto sub = CharacterScreenManager::Instance()._onCharacterUnlocked.Add([&](C, int) {});
  // Buying adds tokens, so this handler runs in the middle of the first purchase. The wallet of
  // 1000 could pay the 100 twice, so 900 at the end means the second request was refused, not
  // unaffordable.
  auto again = PlayerInfo::Instance().OnSymbolCollected.Add([&](C) {
    ++requests;
    manager.PurchaseCharacter(CharacterScreenManager::CharacterPurchaseInitiator::characterScreen, C::maple, 0);
  });
  manager.PurchaseCharacter(CharacterScreenManager::CharacterPurchaseInitiator::characterScreen, C::maple, 0);
  // Had the nested request gone through, it would have added tokens too, and this event would have
  // fired again.
  EXPECT_EQ(requests, 1);
  EXPECT_EQ(profile.amountOfCoins(), 900);
  EXPECT_FALSE(manager.purchaseInProgress());
  EXPECT_EQ(profile.currentCharacter(), static_cast<int>(C::maple)) << "bought on the screen: selected";
}

TEST_F(Purchases, HelmetsThemesAndStock) {
  Helmets& helmets = Helmets::Instance();
  // The records go straight into the catalogue, without a load. The ghost helmet has a price of 3,
  // but its unlock type keeps it off sale.
  helmets.helmData[Helmets::HelmType::miner] = {common::LanguageKey::None, "", 300, Helmets::UnlockType::coins, {}};
  helmets.helmData[Helmets::HelmType::ghost] = {common::LanguageKey::None, "", 3, Helmets::UnlockType::hiddenUntillUnlocked, {}};
  HelmetThemes::HelmetTheme lamp;
  lamp.price = 4;
  lamp.unlockType = Helmets::UnlockType::keys;
  lamp.identifier = HelmetThemes::ThemeIdentifier::minerLamp;
  // In the calls below theme 0 is the helmet itself, so theme 1 is lamp, the first and only entry
  // here, and theme 2 is past the end.
  HelmetThemes::Instance().helmetThemes[Helmets::HelmType::miner] = {lamp};
  // 700 coins cover the miner helmet at 300 and three for the stock at 100 each, with 100 left
  // over. The 4 gems are the exact price of lamp.
  profile.SetAmountOfCoins(700);
  profile.SetAmountOfKeys(4);
  Button b;
  PurchaseHandler& shop = PurchaseHandler::Instance();
  shop.PurchaseHelmetTheme(Helmets::HelmType::ghost, 0, b);  // not for sale
  shop.PurchaseHelmetTheme(Helmets::HelmType::miner, 2, b);  // no second theme
  shop.PurchaseHelmetTheme(Helmets::HelmType::frost, 0, b);  // not in the catalogue
  EXPECT_EQ(b.failed, 3);
  shop.PurchaseHelmetTheme(Helmets::HelmType::miner, 0, b);
  shop.PurchaseHelmetTheme(Helmets::HelmType::miner, 1, b);
  EXPECT_EQ(b.ok, 2);
  EXPECT_TRUE(profile.IsHelmetUnlocked(Helmets::HelmType::miner));
  EXPECT_TRUE(profile.HelmetUserData().IsThemeOwned(Helmets::HelmType::miner, HelmetThemes::ThemeIdentifier::minerLamp));
  // 700 - 300 = 400 and 4 - 4 = 0, so the three refusals before took nothing.
  EXPECT_EQ(profile.amountOfCoins(), 400);
  EXPECT_EQ(profile.amountOfKeys(), 0);
  // Three for the stock at the built-in 100 each.
  int stock = profile.GetUpgradeAmount(PropType::helmet);
  shop.PurchaseHelmet(3, b);
  EXPECT_EQ(profile.amountOfCoins(), 100);
  EXPECT_EQ(profile.GetUpgradeAmount(PropType::helmet), stock + 3);
  shop.PurchaseHelmet(2, b);  // 200 of 100
  EXPECT_EQ(b.failed, 4);
  // The order is refused as a whole: 100 coins would pay for one of the two, yet the stock does
  // not move.
  EXPECT_EQ(profile.GetUpgradeAmount(PropType::helmet), stock + 3);
}

TEST_F(Purchases, UpgradesByLevelAndTheTopLevelIsRefused) {
  const UpgradePrice* shield = UpgradePriceList::Instance().Find(PropType::shield);
  // The pointer is used throughout the loop below, so a missing price entry has to end the test
  // here.
  ASSERT_NE(shield, nullptr);
  profile.SetAmountOfCoins(1000000);
  Button b;
  int spent = 0;
  // Price levels start at 1 while tiers start at 0, so the purchase made at tier 0 costs
  // getPrice(1) and leads to tier 1. With 7 tiers, for example, there would be 6 purchases, ending
  // at tier 6.
  for (int level = 1; level < shield->numberOfTiers; ++level) {
    int before = profile.amountOfCoins();
    // The price follows the current tier, so it has to be asked before the purchase moves the
    // player up.
    EXPECT_EQ(PurchaseHandler::UpgradePriceFor(PropType::shield), shield->getPrice(level));
    PurchaseHandler::Instance().PurchaseUpgrade(PropType::shield, b);
    EXPECT_EQ(profile.GetCurrentTier(PropType::shield), level);
    EXPECT_EQ(before - profile.amountOfCoins(), shield->getPrice(level));
    spent += shield->getPrice(level);
  }
  // The two targets count in different units: HaveUpgrades rises by 1 for a level, SpendCoin by
  // the coins paid.
  EXPECT_EQ(Reported(TaskTarget::HaveUpgrades), shield->numberOfTiers - 1);
  EXPECT_EQ(Reported(TaskTarget::SpendCoin), spent);
  // At the top there is nothing more to buy, even for free.
  FreeUpgradeOffer::Instance().currentWatchType = PropType::shield;
  // With the free offer open for shield, lack of coins cannot explain the refusal, which leaves
  // the tier limit.
  FreeUpgradeOffer::Instance().canWatch = true;
  int coins = profile.amountOfCoins();
  PurchaseHandler::Instance().PurchaseUpgrade(PropType::shield, b);
  EXPECT_EQ(b.failed, 1);
  EXPECT_EQ(profile.GetCurrentTier(PropType::shield), shield->numberOfTiers - 1);
  EXPECT_EQ(profile.amountOfCoins(), coins);
}

TEST_F(Purchases, ConsumablesAndTheBox) {
  profile.SetAmountOfCoins(10000);
  Button b;
  int upgrades = 0;
  auto sub = PurchaseHandler::Instance().AddOnUpgradePurchase([&] { ++upgrades; });
  PurchaseHandler& shop = PurchaseHandler::Instance();
  shop.PurchaseUpgrade(PropType::headstart2000, b);
  shop.PurchaseUpgrade(PropType::scorebooster, b);
  shop.PurchaseUpgrade(PropType::chest, b);
  shop.PurchaseUpgrade(PropType::gem, b);  // not sold
  EXPECT_EQ(b.ok, 3);
  EXPECT_EQ(b.failed, 1);
  // The purchase event fires for what was sold and not for the refused gem, so it keeps level with
  // b.ok.
  EXPECT_EQ(upgrades, 3);
  EXPECT_EQ(profile.GetUpgradeAmount(PropType::headstart2000), 1);
  EXPECT_EQ(profile.GetUpgradeAmount(PropType::scorebooster), 1);
  EXPECT_EQ(Reported(TaskTarget::HaveHeadStartLarge), 1);
  EXPECT_EQ(Reported(TaskTarget::BuyMysterybox), 1);
  const UpgradePriceList& prices = UpgradePriceList::Instance();
  // These items are charged at level 1. The expected balance is worked out from the price list, so
  // the test survives a change of shipped prices as long as the three together cost no more than
  // 10000.
  EXPECT_EQ(profile.amountOfCoins(), 10000 - prices.Find(PropType::headstart2000)->getPrice(1) -
                                         prices.Find(PropType::scorebooster)->getPrice(1) -
                                         prices.Find(PropType::chest)->getPrice(1));
}

TEST_F(Purchases, TheFreeOfferCostsNothingAndTheThirdClosesTheDay) {
  FreeUpgradeOffer& offer = FreeUpgradeOffer::Instance();
  offer.today = [] { return std::string("2026-12-25"); };
  int64_t now = 1'800'000'000;
  // The clock reads the local variable by reference, so adding to it in the loop moves the time
  // the offer sees.
  offer.nowUtcSeconds = [&now] { return now; };
  profile.SetAmountOfCoins(0);
  Button b;
  for (int grant = 1; grant <= 3; ++grant) {
    // A grant clears canWatch, as checked below, so the offer has to be opened again for each
    // round.
    offer.currentWatchType = PropType::sprint;
    offer.canWatch = true;
    // Asked before the grant, so it holds with 0, 1 and 2 used; only the third closes the day.
    EXPECT_FALSE(offer.IsDayUsedUp(e.prefs())) << grant;
    PurchaseHandler::Instance().PurchaseUpgrade(PropType::sprint, b);
    EXPECT_EQ(profile.GetCurrentTier(PropType::sprint), grant);
    EXPECT_FALSE(offer.canWatch);
    EXPECT_EQ(e.prefs().GetString("preWatchTime"), std::to_string(now)) << "whole seconds, exactly";
    now += 1;
  }
  // The wallet was empty from the start, so the three levels came from the offer. Missions count
  // them as upgrades but not as spending.
  EXPECT_EQ(profile.amountOfCoins(), 0);
  EXPECT_EQ(Reported(TaskTarget::SpendCoin), 0);
  EXPECT_EQ(Reported(TaskTarget::HaveUpgrades), 3);
  EXPECT_EQ(e.prefs().GetString("currentDay"), "2026-12-25") << "a date, not a weekday";
  EXPECT_TRUE(offer.IsDayUsedUp(e.prefs()));
  // A week later the same weekday is a new day.
  offer.today = [] { return std::string("2027-01-01"); };
  EXPECT_FALSE(offer.IsDayUsedUp(e.prefs()));
  // With the offer closed the same upgrade costs coins again.
  PurchaseHandler::Instance().PurchaseUpgrade(PropType::sprint, b);
  // The third grant cleared canWatch and a new date does not set it again, so the price applies
  // and 0 coins cannot pay it.
  EXPECT_EQ(b.failed, 1);
}

TEST_F(Purchases, ANewOfferWaitsFiveMinutesAfterTheLastGrant) {
  FreeUpgradeOffer& offer = FreeUpgradeOffer::Instance();
  int64_t now = 1'800'000'000;
  offer.nowUtcSeconds = [&now] { return now; };
  offer.today = [] { return std::string("2026-12-25"); };
  EXPECT_TRUE(offer.MayPickNewOffer(e.prefs())) << "never granted";
  // Counts a grant without any purchase; the time it stores is what MayPickNewOffer measures from.
  offer.CountFreeGrant(e.prefs());
  // More than 300 seconds must pass: at exactly 300 the answer is still no, at 301 it is yes.
  now += 300;
  EXPECT_FALSE(offer.MayPickNewOffer(e.prefs()));
  now += 1;
  EXPECT_TRUE(offer.MayPickNewOffer(e.prefs()));
}
