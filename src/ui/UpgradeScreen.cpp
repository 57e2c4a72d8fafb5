/*
 * Builds the shop's rows and keeps them in step with purchases, coins and the free offer. Init
 * picks the offer before FillTable, because FillTable reads it to decide which row gets the watch
 * button. A tap goes from BuyButtonIngame to PurchaseHandler, whose answer comes back to the same
 * button and on to its UpgradeHelper, which redraws the row. The FreeUpgradeOffer singleton is the
 * state all three classes share, so rows and buttons look at it afresh instead of keeping copies.
 */
#include "ui/UpgradeScreen.h"
#include "engine/SessionStatics.h"

#include "common/Strings.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/ui/Format.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Table.h"
#include "engine/ui/Template.h"
#include "engine/ui/TouchArea.h"
#include "profile/PlayerInfo.h"
#include "progression/FreeUpgradeOffer.h"
#include "progression/RewardManager.h"
#include "progression/UpgradePrices.h"
#include "ui/GameOverScreen.h"
#include "ui/NotEnoughCurrencyPopup.h"
#include "ui/UIScreenController.h"
#include "ui/VideoReward.h"

#include <cctype>
#include <cstdio>

namespace {

using K = common::LanguageKey;
std::string Text(K key) { return engine::Engine::Current().Service<common::Strings>().Get(key); }

// Works byte by byte. The cast to unsigned char is needed because toupper is undefined for
// negative values, which a plain char may hold.
std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Null when the catalogue has no entry for the type, so callers must check.
const UpgradePrice* Catalogue(PropType type) { return UpgradePriceList::Instance().Find(type); }

// Level slots are this far apart, left to right.
constexpr float kTierStep = 41.0f;

}  // namespace

// ---- BuyButtonIngame ---------------------------------------------------------

void BuyButtonIngame::Awake() {
  if (auto* b = gameObject()->GetComponent<engine::ui::TouchArea>()) listeners += b->onClick.Add([this] { OnClick(); });
}

// Starts one purchase at a time. The flag goes up before the handler or the video is called, so an
// answer that arrives inside that call clears it and is not overwritten afterwards.
void BuyButtonIngame::OnClick() {
  if (_purchaseInProgress) return;
  FreeUpgradeOffer& offer = FreeUpgradeOffer::Instance();
  _purchaseInProgress = true;
  // The offer is checked again at the tap because it may have changed since the row was drawn.
  if (isWatch && offer.canWatch && type == offer.currentWatchType && !offer.IsDayUsedUp(engine().prefs())) {
    // Granted only when the video reports it was earned.
    bool shown = RequestVideoReward({Ads_Manager::AdKind::RewardedVideo, Ads_Manager::AdKind::Interstitial},
                                    [this] { BuysSuccessful(); }, [this] { _purchaseInProgress = false; },
                                    {gameObject()->GetComponent<engine::ui::TouchArea>()});
    // With no video started, the flag is lowered here, or the button would ignore later taps.
    if (!shown) _purchaseInProgress = false;
    return;
  }
  PurchaseHandler::Instance().PurchaseUpgrade(type, *this);
}

// The flag is still up from OnClick and stays up until the handler reports success or failure.
void BuyButtonIngame::BuysSuccessful() { PurchaseHandler::Instance().PurchaseUpgrade(type, *this); }

void BuyButtonIngame::PurchaseSuccessful() {
  _purchaseInProgress = false;
  if (updater) updater->UpgradePurchased(type);
}

// Offers more coins only when coins are what is missing: a price of 500 with 320 coins opens the
// popup, with 600 it does not. At the top level the price is negative, so no popup comes then
// either.
void BuyButtonIngame::PurchaseFailure() {
  _purchaseInProgress = false;
  int price = PurchaseHandler::UpgradePriceFor(type);
  if (price > PlayerInfo::Instance().amountOfCoins()) NotEnoughCurrencyPopup::Offer(NotEnoughCurrencyPopup::Currency::coins);
}

// ---- UpgradeHelper -----------------------------------------------------------

engine::Transform* UpgradeHelper::Child(const char* name) const { return transform()->FindDeep(name); }

// A template may leave out the node or its label; the text is then dropped without an error.
void UpgradeHelper::SetLabel(const char* name, const std::string& text) const {
  if (engine::Transform* t = Child(name))
    if (auto* l = t->gameObject()->GetComponent<engine::ui::Label>()) l->SetText(text);
}

// Asks the profile, not which Init was used, so this decides which branch RefreshUpgradeUI takes.
bool UpgradeHelper::IsPermanent() const { return PlayerInfo::Instance().IsTiered(_type); }

bool UpgradeHelper::buyButtonShown() const {
  engine::Transform* t = Child("BuyButton");
  return t && t->gameObject()->activeSelf();
}

bool UpgradeHelper::watchButtonShown() const {
  engine::Transform* t = Child("WatchButton");
  return t && t->gameObject()->activeSelf();
}

std::string UpgradeHelper::priceText() const {
  engine::Transform* t = Child("Price");
  auto* l = t ? t->gameObject()->GetComponent<engine::ui::Label>() : nullptr;
  return l ? l->text() : std::string();
}

// The part common to the three Init methods. The BuyButtonIngame components must already be on the
// buttons, as MakeRow sees to, or they get neither a type nor a row to report to.
void UpgradeHelper::Setup(PropType type) {
  _type = type;
  const UpgradePrice* up = Catalogue(type);
  if (engine::Transform* icon = Child("Icon"))
    if (auto* s = icon->gameObject()->GetComponent<engine::ui::Sprite>()) s->spriteName = up ? up->iconName : "";
  SetLabel("Title", up ? Upper(Text(up->name)) : std::string());
  for (const char* name : {"BuyButton", "WatchButton"})
    if (engine::Transform* t = Child(name))
      if (auto* b = t->gameObject()->GetComponent<BuyButtonIngame>()) {
        b->initBuyButton(type);
        b->updater = this;
      }
}

// Draws the level indicator, and can be called again on each refresh.
void UpgradeHelper::SetupTiers() {
  engine::Transform* tiers = Child("Tiers");
  const UpgradePrice* up = Catalogue(_type);
  if (!tiers || !up) return;
  // The starting level has no slot: 7 tiers give 6 slots, and a player at tier 2 sees 2 of them
  // filled. The max keeps an entry with 0 tiers from giving -1.
  slots_ = std::max(0, up->numberOfTiers - 1);
  filled_ = std::min(PlayerInfo::Instance().GetCurrentTier(_type), slots_);
  // The sprites are made once; a refresh only shows more of the filled ones.
  if (tiers->childCount() == 0) {
    for (int i = 1; i <= slots_; ++i)
      for (bool filledSlot : {false, true}) {
        // The number in the name is how the loop at the end finds the filled sprite again.
        std::string name = (filledSlot ? "ActiveSlot" : "slot") + std::to_string(i);
        engine::GameObject* go = engine().scene().CreateObject(name, tiers);
        auto* s = go->AddComponent<engine::ui::Sprite>();
        s->spriteName = filledSlot ? "up2" : "up1";
        s->size = {30.0f, 16.0f};
        s->pivot = engine::ui::Pivot::BottomLeft;
        // Both sprites of a slot share one position, so the filled one needs the greater depth to
        // cover the empty one.
        s->depth = filledSlot ? 13 : 12;
        s->color = filledSlot ? engine::Color{1.0f, 0.82f, 0.2f, 1.0f} : engine::Color{1.0f, 1.0f, 1.0f, 0.25f};
        // Slot 1 sits at x = 0, slot 2 at 41, slot 3 at 82.
        go->transform()->SetLocalPosition({kTierStep * static_cast<float>(i - 1), 0.0f, 0.0f});
      }
  }
  // Also needed right after creation, when the filled sprites for levels not yet reached must be
  // hidden. With filled_ at 2, ActiveSlot1 and ActiveSlot2 show and the rest do not.
  for (int i = 1; i <= slots_; ++i)
    if (engine::Transform* t = tiers->Find("ActiveSlot" + std::to_string(i))) t->gameObject()->SetActive(i <= filled_);
}

void UpgradeHelper::InitPermanent(PropType type) {
  Setup(type);
  SetupTiers();
  if (engine::Transform* w = Child("WatchButton")) w->gameObject()->SetActive(false);
  if (engine::Transform* b = Child("BuyButton")) b->gameObject()->SetActive(true);
  SetLabel("Amount", "");
  // Must be set before the refresh, which otherwise returns before writing the price.
  _hasInited = true;
  RefreshUpgradeUI();
}

// Unlike the other two, it does not refresh: the price is not written until a later refresh.
void UpgradeHelper::InitPermanentWatch(PropType type) {
  Setup(type);
  SetupTiers();
  if (engine::Transform* w = Child("WatchButton")) w->gameObject()->SetActive(true);
  if (engine::Transform* b = Child("BuyButton")) b->gameObject()->SetActive(false);
  SetLabel("Amount", "");
  _hasInited = true;
}

// The price is for a single item and is written only here; for a type without tiers a refresh
// touches just the amount.
void UpgradeHelper::InitSingle(PropType type) {
  Setup(type);
  if (engine::Transform* w = Child("WatchButton")) w->gameObject()->SetActive(false);
  if (engine::Transform* b = Child("BuyButton")) b->gameObject()->SetActive(true);
  if (engine::Transform* t = Child("Tiers")) t->gameObject()->SetActive(false);
  const UpgradePrice* up = Catalogue(type);
  SetLabel("Price", up ? engine::ui::GroupThousands(up->getPrice(1)) : "");
  _hasInited = true;
  RefreshUpgradeUI();
}

// Brings the row up to date with the profile and the offer. It runs on enabling, after purchases
// and when amounts change, so it must cope with a row that has no type yet.
void UpgradeHelper::RefreshUpgradeUI() {
  FreeUpgradeOffer& offer = FreeUpgradeOffer::Instance();
  // The _notset test keeps a row without a type from matching an offer that has no type either.
  if (_type == offer.currentWatchType && !offer.canWatch && offer.currentWatchType != PropType::_notset) {
    // The offer was used: the row sells the next level again.
    if (engine::Transform* w = Child("WatchButton")) w->gameObject()->SetActive(false);
    if (engine::Transform* b = Child("BuyButton")) b->gameObject()->SetActive(true);
  }
  // OnEnable can run before any Init; there is nothing to write then.
  if (!_hasInited) return;
  if (IsPermanent()) {
    SetupTiers();
    int price = PurchaseHandler::UpgradePriceFor(_type);
    // A negative price is the handler's sign that no further level exists.
    if (price < 0) {
      // The top level: nothing more to buy, and no free offer either.
      if (engine::Transform* b = Child("BuyButton")) b->gameObject()->SetActive(false);
      if (engine::Transform* w = Child("WatchButton")) w->gameObject()->SetActive(false);
      SetLabel("Amount", Text(K::MaxLevel));
    } else {
      SetLabel("Price", engine::ui::GroupThousands(price));
    }
    return;
  }
  PlayerInfo& profile = PlayerInfo::Instance();
  if (_type == PropType::chest)
    SetLabel("Amount", Text(K::UPGRADES_HELPER_MYSTERY_BOX));
  else if (profile.IsConsumable(_type))
    SetLabel("Amount", Text(K::UPGRADES_HELPER_YOU_HAVE) + " " + std::to_string(profile.GetUpgradeAmount(_type)));
}

// A chest is no stock item, so its row has nothing to redraw; other types refresh the row.
void UpgradeHelper::UpgradePurchased(PropType type) {
  if (type == PropType::chest) {
    // The same box as one picked up on the track: drawn now, opened at once.
    RewardManager::AddRewardToUnlock(CelebrationRewardOrigin::Chest);
    if (UIScreenController* ui = UIScreenController::Instance()) ui->QueueChest();
    return;
  }
  RefreshUpgradeUI();
}

// Clearing first keeps a repeated enable from subscribing twice. The last refresh catches up on
// changes made while the row was disabled and not listening.
void UpgradeHelper::OnEnable() {
  active_.Clear();
  active_ += PlayerInfo::Instance().onPowerupAmountChanged.Add([this] { RefreshUpgradeUI(); });
  active_ += PurchaseHandler::Instance().AddOnUpgradePurchase([this] { RefreshUpgradeUI(); });
  RefreshUpgradeUI();
}

void UpgradeHelper::OnDisable() { active_.Clear(); }

// ---- UpgradeScreen -------------------------------------------------------------

UpgradeScreen* UpgradeScreen::instance = nullptr;
namespace {
// A screen whose engine went without destroying it must not be found by the next.
const bool kResetStatics = engine::ResetWithEachEngine([] { UpgradeScreen::instance = nullptr; });
}  // namespace

// The table must be found before the rows are made: without one, MakeHeading and MakeRow do
// nothing and the shop stays empty.
void UpgradeScreen::Init() {
  UIBaseScreen::Init();
  if (!instance) instance = this;
  numberOfObjects = 0;
  if (engine::Transform* t = Node("Table")) _table = t->gameObject()->GetComponent<engine::ui::Table>();
  wallet_.Find(*transform());
  // Room for 5 permanent and 3 single-use rows.
  cachedUpgradeHelpers.reserve(powerupPermanent.size() + powerupSingleUse.size());
  FreeUpgradeOffer& offer = FreeUpgradeOffer::Instance();
  if (!offer.IsDayUsedUp(engine().prefs())) setWatchPropType();
  FillTable();
}

void UpgradeScreen::OnDestroy() {
  // Another screen may hold the pointer, since Init keeps the first one; only the holder clears
  // it.
  if (instance == this) instance = nullptr;
}

void UpgradeScreen::Hide() {
  showing_.Clear();
  UIBaseScreen::Hide();
}

// Coins are watched only between Show and Hide. The set is cleared before adding, so two Shows in
// a row still leave one subscription.
void UpgradeScreen::Show() {
  UIBaseScreen::Show();
  showing_.Clear();
  showing_ += PlayerInfo::Instance().onCoinsChanged.Add([this] { wallet_.Show(); });
  wallet_.Show();
  FreeUpgradeOffer& offer = FreeUpgradeOffer::Instance();
  // A used offer makes way for a new one on a later visit; an open one stays put.
  if (!offer.canWatch && offer.MayPickNewOffer(engine().prefs())) RefreshWatchType();
  UIScreenController* ui = UIScreenController::Instance();
  if (ui && ui->GetTopScreenName() == "GameoverUI") {
    if (auto* over = ui->GetScreen<GameOverScreen>("GameoverUI")) over->StopCoinsCountUp();
  }
  if (_table) _table->Reposition();
}

// Sets the offer but does not touch the rows; FillTable or RefreshWatchType must follow for it to
// be seen.
void UpgradeScreen::setWatchPropType() {
  FreeUpgradeOffer& offer = FreeUpgradeOffer::Instance();
  // Built afresh: a power-up upgraded since the last pick, or at its top
  // level, is no candidate.
  watchList_.clear();
  PlayerInfo& profile = PlayerInfo::Instance();
  for (PropType type : powerupPermanent) {
    const UpgradePrice* up = Catalogue(type);
    // With kFreeOfferMaxTier at 3, a power-up at tier 3 is a candidate if its catalogue entry has
    // a next level; one at tier 4 is not.
    int tier = profile.GetCurrentTier(type);
    if (up && tier <= kFreeOfferMaxTier && up->CanUpgradeFrom(tier)) watchList_.push_back(type);
  }
  // Leaving here also keeps the draw below from indexing an empty list.
  if (watchList_.empty()) {
    offer.currentWatchType = PropType::_notset;
    offer.canWatch = false;
    return;
  }
  offer.canWatch = true;
  // The index must stay below the size, so this relies on Range leaving out its upper bound: 3
  // candidates give 0, 1 or 2.
  offer.currentWatchType = watchList_[static_cast<size_t>(engine().random().Range(0, static_cast<int>(watchList_.size())))];
}

// Picks first, then sets up each permanent row again, so the old offer's row gets its buy button
// back and at most one shows the watch button. Level sprites are reused, not made twice. The
// caller checks whether a new offer is due.
void UpgradeScreen::RefreshWatchType() {
  setWatchPropType();
  FreeUpgradeOffer& offer = FreeUpgradeOffer::Instance();
  for (PropType type : powerupPermanent)
    if (UpgradeHelper* row = Row(type)) {
      if (offer.canWatch && type == offer.currentWatchType)
        row->InitPermanentWatch(type);
      else
        row->InitPermanent(type);
    }
}

UpgradeHelper* UpgradeScreen::Row(PropType type) const {
  for (UpgradeHelper* row : cachedUpgradeHelpers)
    if (row->type() == type) return row;
  return nullptr;
}

// Headings and rows share one counter: heading 000, permanent rows 001 to 005, heading 006,
// single-use rows 007 to 009. The zeros make alphabetical order the same as creation order, up to
// 999.
std::string UpgradeScreen::NextName() {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%03d", numberOfObjects++);
  return buf;
}

void UpgradeScreen::MakeHeading(common::LanguageKey title, common::LanguageKey description) {
  if (!_table) return;
  engine::GameObject* go = engine::ui::Templates::Instantiate(engine(), kHeadingTemplate, _table->transform());
  if (!go) return;
  go->SetName(NextName());
  if (engine::Transform* t = go->transform()->FindDeep("Title"))
    if (auto* l = t->gameObject()->GetComponent<engine::ui::Label>()) {
      l->SetText(Text(title));
      l->color = {0.89f, 0.698f, 0.333f, 1.0f};
    }
  if (engine::Transform* t = go->transform()->FindDeep("Description"))
    if (auto* l = t->gameObject()->GetComponent<engine::ui::Label>()) l->SetText(Text(description));
}

// Null when there is no table or the template cannot be made; no number is used up then.
UpgradeHelper* UpgradeScreen::MakeRow(PropType type, bool permanent, bool watch) {
  if (!_table) return nullptr;
  engine::GameObject* go = engine::ui::Templates::Instantiate(engine(), kRowTemplate, _table->transform());
  if (!go) return nullptr;
  go->SetName(NextName());
  auto* row = go->AddComponent<UpgradeHelper>();
  // Must come before the Init calls below, whose Setup gives these components their type and row.
  for (const char* name : {"BuyButton", "WatchButton"})
    if (engine::Transform* t = go->transform()->FindDeep(name)) {
      auto* b = t->gameObject()->AddComponent<BuyButtonIngame>();
      // Compared as a std::string because == on two char pointers would compare addresses, not
      // letters.
      b->isWatch = std::string(name) == "WatchButton";
    }
  if (!permanent)
    row->InitSingle(type);
  else if (watch)
    row->InitPermanentWatch(type);
  else
    row->InitPermanent(type);
  if (permanent) upgradeHelpers[type] = row;
  cachedUpgradeHelpers.push_back(row);
  return row;
}

// Adds to the table without clearing it, so a second call would add a second set of rows.
void UpgradeScreen::FillTable() {
  FreeUpgradeOffer& offer = FreeUpgradeOffer::Instance();
  // Checked here too, because on a used-up day Init skips the pick and canWatch may still be true
  // from an earlier one.
  const bool dayUsedUp = offer.IsDayUsedUp(engine().prefs());
  MakeHeading(K::UPGRADES_TITLE, K::UPGRADES_DESCRIPTION);
  for (PropType type : powerupPermanent)
    MakeRow(type, true, offer.canWatch && type == offer.currentWatchType && !dayUsedUp);
  MakeHeading(K::UPGRADE_SCREEN_SINGLE_USE, K::PROP_DESCRIPTION);
  for (PropType type : powerupSingleUse) MakeRow(type, false, false);
  // Once at the end, when all children are in place.
  if (_table) _table->Reposition();
}
