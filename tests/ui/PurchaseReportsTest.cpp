// What the missions and achievements hear from the shops and from the run's
// offer row, pressed as a player presses them.
#include "PlayFixture.h"

#include "progression/AchievesManager.h"
#include "progression/PurchaseHandler.h"
#include "progression/TasksManager.h"
#include "progression/UpgradePrices.h"
#include "ui/HelmScreen.h"
#include "ui/SlideinPowerupHelper.h"
#include "ui/UpgradeScreen.h"

#include <functional>
#include <vector>

using namespace ui_test;

namespace {

struct Reports : PlayFixture {
  void BuyInShop(PropType type) {
    auto* shop = ui->GetScreen<UpgradeScreen>("UpgradesUI_shop");
    ASSERT_NE(shop, nullptr);
    shop->Row(type)->transform()->FindDeep("BuyButton")->gameObject()->GetComponent<BuyButtonIngame>()->OnClick();
  }
  int Heard(TaskTarget t) { return TasksManager::Instance().Progress(t); }
};

struct Report {
  TaskTarget target;
  int amount;
};

}  // namespace

TEST_F(Reports, ShopPurchasesAndTheOfferRowReachTheMissionsAndAchievements) {
  profile().SetAmountOfCoins(1000000);
  const auto price = [](PropType t) { return PurchaseHandler::UpgradePriceFor(t); };
  const int helmetUnit = UpgradePriceList::Instance().Find(PropType::helmet)->pricesRaw.front();
  struct Case {
    const char* what;
    std::function<void()> act;
    std::vector<Report> heard;
  };
  // Prices are read before each purchase: a level bought raises the next one.
  int paid = 0;
  const std::vector<Case> shop = {
      {"a shield level", [&] { paid = price(PropType::shield); BuyInShop(PropType::shield); },
       {{TaskTarget::SpendCoin, -1}, {TaskTarget::HaveUpgrades, 1}}},
      {"a large head start", [&] { paid = price(PropType::headstart2000); BuyInShop(PropType::headstart2000); },
       {{TaskTarget::SpendCoin, -1}, {TaskTarget::HaveHeadStartLarge, 1}, {TaskTarget::HaveUpgrades, 0}}},
      {"a score booster", [&] { paid = price(PropType::scorebooster); BuyInShop(PropType::scorebooster); },
       {{TaskTarget::SpendCoin, -1}, {TaskTarget::HaveHeadStartLarge, 0}}},
      {"a mystery box", [&] { paid = price(PropType::chest); BuyInShop(PropType::chest); },
       {{TaskTarget::SpendCoin, -1}, {TaskTarget::BuyMysterybox, 1}}},
  };
  ASSERT_TRUE(Tap("FrontUI", "ShopButton"));
  auto run = [&](const Case& c) {
    SCOPED_TRACE(c.what);
    std::vector<int> before;
    for (const Report& r : c.heard) before.push_back(Heard(r.target));
    c.act();
    for (size_t i = 0; i < c.heard.size(); ++i) {
      const int expected = c.heard[i].amount < 0 ? paid : c.heard[i].amount;
      EXPECT_EQ(Heard(c.heard[i].target) - before[i], expected) << static_cast<int>(c.heard[i].target);
    }
  };
  for (const Case& c : shop) run(c);
  ui->ClosePopup("CelebrationPopup");  // the box opens over the shop; its content is another test's
  Frames(60);
  ASSERT_TRUE(Tap("UpgradesUI_shop", "BackButton"));

  // The helmet screen's stock pack is paid in coins like any other purchase.
  ASSERT_TRUE(Tap("FrontUI", "CharactersButton"));
  ASSERT_TRUE(Tap("CharacterScreen", "HelmetsButton"));
  run({"a pack of helmets", [&] { paid = HelmScreen::kStockPack * helmetUnit; ASSERT_TRUE(Tap("HelmScreen", "StockButton")); },
       {{TaskTarget::SpendCoin, -1}}});
  ASSERT_TRUE(Tap("HelmScreen", "BackButton"));
  ASSERT_TRUE(Tap("CharacterScreen", "BackButton"));

  // The offer row at a run's start: each button used is one report, and the
  // head start's achievements come with the head start itself.
  ASSERT_EQ(Top(), "FrontUI");
  profile().IncreaseUpgradeAmount(PropType::headstart2000, 1);
  profile().IncreaseUpgradeAmount(PropType::scorebooster, 1);
  AchievesManager& achieves = AchievesManager::Instance();
  EXPECT_EQ(achieves.LastReported(AchieveType::HeadStart), -1);
  Play();
  Frames(40);
  run({"the score booster button", [&] { ASSERT_TRUE(Tap("IngameUI", "SlideinButton1")); },
       {{TaskTarget::ScoreBooster, 1}, {TaskTarget::Headstart, 0}, {TaskTarget::SpendCoin, 0}}});
  run({"the head start button", [&] { ASSERT_TRUE(Tap("IngameUI", "SlideinButton0")); Frames(2); },
       {{TaskTarget::Headstart, 1}, {TaskTarget::ScoreBooster, 0}, {TaskTarget::SpendCoin, 0}}});
  for (AchieveType t : {AchieveType::HeadStart, AchieveType::SpeedyStart, AchieveType::UserHeadSprint1})
    EXPECT_EQ(achieves.LastReported(t), 1) << static_cast<int>(t);
}
