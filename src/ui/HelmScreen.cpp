/*
 * Lets the player browse helmets, buy, equip or try them, and pick their themes, with every change
 * redrawn by one Refresh. Showing a helmet sets index_, a position in ListedHelmets, tells the
 * manager which helmet is displayed, then refreshes. A purchase starts in a click handler, which
 * stores the price in pending_ and hands this screen to PurchaseHandler as the listener; the
 * failure answer compares pending_ with the player's balance. While the screen is shown, coin, key
 * and powerup changes also lead to Refresh, through subscriptions held in showing_.
 */
#include "ui/HelmScreen.h"

#include "character/CharacterLook.h"
#include "common/Strings.h"
#include "engine/Engine.h"
#include "engine/Transform.h"
#include "engine/ui/Format.h"
#include "engine/ui/Label.h"
#include "engine/ui/TouchArea.h"
#include "profile/PlayerInfo.h"
#include "progression/HelmetManager.h"
#include "progression/HelmetThemes.h"
#include "progression/UpgradePrices.h"
#include "run/Game.h"
#include "run/SaveMeManager.h"
#include "ui/NotEnoughCurrencyPopup.h"
#include "ui/StageFigure.h"
#include "ui/UIScreenController.h"

#include <algorithm>

namespace {

using K = common::LanguageKey;
std::string Text(K key) { return engine::Engine::Current().Service<common::Strings>().Get(key); }

// Channels go from 0-255 to 0-1, so 51 becomes 0.2. The alpha is fixed at 1, whatever the theme
// data holds.
engine::Color ToColor(const HelmetThemes::Rgba& c) { return {c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f, 1.0f}; }

// An unlock type other than coins or keys yields Currency::none. Refresh shows such a helmet as
// locked while it isn't owned, and PurchaseHelmetFailure offers no currency for it.
PurchasePrice PriceOf(int amount, Helmets::UnlockType unlock) {
  if (unlock == Helmets::UnlockType::coins) return {amount, PurchasePrice::Currency::coins};
  if (unlock == Helmets::UnlockType::keys) return {amount, PurchasePrice::Currency::keys};
  return {amount, PurchasePrice::Currency::none};
}

// Gives null when the parent, the child or its label is missing, so callers test the result before
// use.
engine::ui::Label* ChildLabel(engine::Transform* t, const char* name) {
  engine::Transform* c = t ? t->Find(name) : nullptr;
  return c ? c->gameObject()->GetComponent<engine::ui::Label>() : nullptr;
}

}  // namespace

// An unlocked helmet stays listed even when it is no longer active. The list is never empty, and
// callers depend on that: ShowHelmet takes a remainder by its size and shownHelmet reads an
// element without checking.
std::vector<Helmets::HelmType> HelmScreen::ListedHelmets() {
  const Helmets& catalogue = Helmets::Instance();
  HelmetManager& manager = HelmetManager::Instance();
  std::vector<Helmets::HelmType> list;
  for (Helmets::HelmType h : catalogue.helmOrder)
    if (manager.isHelmActive(h) || manager.isHelmetUnlocked(h)) list.push_back(h);
  // Without a catalogue the default helmet is still everyone's.
  if (list.empty()) list.push_back(Helmets::HelmType::normal);
  return list;
}

void HelmScreen::Init() {
  UIBaseScreen::Init();
  name_ = LabelNode("NameLabel");
  stock_ = LabelNode("StockLabel");
  wallet_.Find(*transform());
  actionButton_ = TouchNode("ActionButton");
  action_ = ChildLabel(Node("ActionButton"), "Label");
  if (actionButton_) listeners += actionButton_->onClick.Add([this] { ActionClicked(); });
  if (auto* b = TouchNode("NextButton")) listeners += b->onClick.Add([this] { Next(); });
  if (auto* b = TouchNode("PrevButton")) listeners += b->onClick.Add([this] { Previous(); });
  if (auto* b = TouchNode("StockButton")) listeners += b->onClick.Add([this] { StockClicked(); });
  stockButton_ = Node("StockButton");
  // The laid-out x is kept here because Refresh moves the button to 0 for an owned helmet and
  // needs this value to put it back.
  if (stockButton_) stockX_ = stockButton_->localPosition().x;
  tryNode_ = Node("TryButton");
  tryButton_ = TouchNode("TryButton");
  if (tryButton_) listeners += tryButton_->onClick.Add([this] { TryClicked(); });
  for (int slot = 0; slot < 2; ++slot) {
    std::string name = "Theme" + std::to_string(slot);
    if (auto* b = TouchNode(name.c_str())) listeners += b->onClick.Add([this, slot] { ThemeClicked(slot); });
  }
}

void HelmScreen::Show() {
  UIBaseScreen::Show();
  PlayerInfo& profile = PlayerInfo::Instance();
  // Clearing first keeps a repeated Show from leaving two sets of subscriptions, which would
  // refresh twice per change.
  showing_.Clear();
  showing_ += profile.onCoinsChanged.Add([this] { Refresh(); });
  showing_ += profile.onKeysChanged.Add([this] { Refresh(); });
  showing_ += profile.onPowerupAmountChanged.Add([this] { Refresh(); });
  std::vector<Helmets::HelmType> list = ListedHelmets();
  auto at = std::find(list.begin(), list.end(), HelmetManager::Instance().CurrentlyEquippedHelmet());
  yaw_ = 180.0f;
  stage_figure::Enter();
  stage_figure::FitLayout(*this);
  // Opens on the equipped helmet, or on the first one listed if the equipped one isn't in the
  // list.
  ShowHelmet(at == list.end() ? 0 : static_cast<int>(at - list.begin()));
}

void HelmScreen::Hide() {
  // Dropped on hiding, so balance changes no longer reach this screen until the next Show.
  showing_.Clear();
  stage_figure::Leave();
  UIBaseScreen::Hide();
}

void HelmScreen::Update() {
  if (!isActive) return;
  // Unscaled time keeps the turn independent of the game's time scale.
  yaw_ = stage_figure::Turn(yaw_, engine().time().unscaledDeltaTime());
  stage_figure::FitLayout(*this);
}

Helmets::HelmType HelmScreen::shownHelmet() const {
  std::vector<Helmets::HelmType> list = ListedHelmets();
  // The list is rebuilt on each call and may have shrunk since index_ was set, hence the clamp:
  // index 5 in a list of 4 gives the last entry, 3.
  return list[static_cast<size_t>(std::clamp(index_, 0, static_cast<int>(list.size()) - 1))];
}

void HelmScreen::ShowHelmet(int index) {
  int n = static_cast<int>(ListedHelmets().size());
  // Wraps both ways. C++ keeps the sign of a negative remainder, so n is added before the second
  // one: with 6 helmets, -1 becomes 5 and 6 becomes 0.
  index_ = ((index % n) + n) % n;
  Helmets::HelmType h = shownHelmet();
  // Must come before Refresh, which asks the manager which custom sets to display by slot alone,
  // without naming the helmet.
  HelmetManager::Instance().ChangedDisplayedHelmet(h);
  PlayerInfo::Instance().MarkHelmetAsSeen(h);
  Refresh();
}

// Slots follow uiOrder, not the position in the theme list. A theme at position 1 with uiOrder 0
// belongs to slot 0 and gives index 2. The result is one higher than the position because 0 stands
// for no theme, and in a purchase for the helmet itself.
int HelmScreen::ThemeIndexOfSlot(int slot) const {
  const HelmetThemes& themes = HelmetThemes::Instance();
  auto it = themes.helmetThemes.find(shownHelmet());
  if (it == themes.helmetThemes.end()) return 0;
  for (size_t i = 0; i < it->second.size(); ++i)
    if (static_cast<int>(it->second[i].uiOrder) == slot) return static_cast<int>(i) + 1;
  return 0;
}

PurchasePrice HelmScreen::ThemePrice(int slot) const {
  const HelmetThemes::HelmetTheme* t = HelmetThemes::Instance().ThemeAt(shownHelmet(), ThemeIndexOfSlot(slot));
  return t ? PriceOf(t->price, t->unlockType) : PurchasePrice{};
}

// Rebuilds the whole view from the manager, the profile and the catalogues, so handlers only
// change the data and then call this. It does nothing while the screen is inactive.
void HelmScreen::Refresh() {
  if (!isActive) return;
  HelmetManager& manager = HelmetManager::Instance();
  PlayerInfo& profile = PlayerInfo::Instance();
  Helmets::HelmType h = shownHelmet();
  const Helmets::Helm* helm = Helmets::Instance().Find(h);
  // The default helmet counts as owned even if the manager doesn't report it unlocked;
  // ActionClicked applies the same rule.
  const bool owned = manager.isHelmetUnlocked(h) || h == Helmets::HelmType::normal;
  const bool worn = manager.CurrentlyEquippedHelmet() == h;
  if (name_) name_->SetText(helm && helm->name != K::None ? Text(helm->name) : Text(K::HelmNormal));
  wallet_.Show();
  PurchasePrice price = helm ? PriceOf(helm->price, helm->unlockType) : PurchasePrice{};
  std::string action;
  if (owned)
    action = Text(worn ? K::Equipped : K::Equip);
  else if (price.currency == PurchasePrice::Currency::none)
    action = Text(K::Locked);
  else
    action = engine::ui::GroupThousands(price.amount) + (price.currency == PurchasePrice::Currency::keys ? " gems" : " coins");
  if (action_) action_->SetText(action);
  if (actionButton_) actionButton_->interactable = !(owned && worn);
  SetNodeActive(tryNode_, !owned);
  if (tryButton_) tryButton_->interactable = manager.CanTry(h);
  // Alone on its row, the stock button sits in the middle.
  if (stockButton_) {
    // Only x changes. The try button is hidden for an owned helmet, which leaves the row to this
    // one.
    engine::Vec3 at = stockButton_->localPosition();
    stockButton_->SetLocalPosition({owned ? 0.0f : stockX_, at.y, at.z});
  }

  // The figure wears the helmet's model, in the look of the theme shown on it.
  std::vector<std::string> shownParts;
  for (int slot = 0; slot < 2; ++slot) {
    std::string nodeName = "Theme" + std::to_string(slot);
    engine::Transform* node = Node(nodeName.c_str());
    int index = ThemeIndexOfSlot(slot);
    SetNodeActive(node, index > 0);
    const HelmetThemes::HelmetTheme* t = HelmetThemes::Instance().ThemeAt(h, index);
    if (!t || !node) continue;
    bool themeOwned = profile.HelmetUserData().IsThemeOwned(h, t->identifier);
    bool active = profile.HelmetUserData().IsThemeActive(h, t->identifier);
    // The figure's parts follow the sets the manager displays, while the label below follows what
    // the profile records as owned and active.
    if (manager.ShouldCustomSetBeDisplayed(slot)) shownParts.push_back(t->iconName);
    if (engine::Transform* bg = node->Find("Background"))
      if (auto* w = bg->gameObject()->GetComponent<engine::ui::Widget>()) w->color = ToColor(t->buttonBgColor);
    if (auto* label = ChildLabel(node, "Label")) {
      PurchasePrice p = ThemePrice(slot);
      label->SetText(!themeOwned ? engine::ui::GroupThousands(p.amount) : Text(active ? K::Equipped : K::Equip));
    }
  }
  if (FigureStyle* style = stage_figure::Style())
    style->PreviewHelmet(HelmetLooks::Instance().LookFor(helm ? helm->helmModelName : std::string(), shownParts));
  if (stock_) stock_->SetText(Text(K::UPGRADES_HELPER_YOU_HAVE) + " " + std::to_string(profile.GetUpgradeAmount(PropType::helmet)));
  if (auto* stockPrice = ChildLabel(Node("StockButton"), "Label")) {
    const UpgradePrice* unit = UpgradePriceList::Instance().Find(PropType::helmet);
    // The first raw price is the price of one helmet: at 300 each, a pack of 3 reads "+3  900".
    // Without a price it shows 0.
    int each = unit && !unit->pricesRaw.empty() ? unit->pricesRaw.front() : 0;
    stockPrice->SetText("+" + std::to_string(kStockPack) + "  " + engine::ui::GroupThousands(each * kStockPack));
  }
}

// Anything but keys is offered as coins, so the caller must rule out Currency::none first.
void HelmScreen::Short(PurchasePrice::Currency currency) {
  NotEnoughCurrencyPopup::Offer(currency == PurchasePrice::Currency::keys ? NotEnoughCurrencyPopup::Currency::gems
                                                                           : NotEnoughCurrencyPopup::Currency::coins);
}

void HelmScreen::ActionClicked() {
  HelmetManager& manager = HelmetManager::Instance();
  Helmets::HelmType h = shownHelmet();
  if (manager.isHelmetUnlocked(h) || h == Helmets::HelmType::normal) {
    manager.EquipHelmet(h);
    Refresh();
    return;
  }
  const Helmets::Helm* helm = Helmets::Instance().Find(h);
  // Stored before the request, so the failure answer finds the right price whenever it arrives.
  pending_ = helm ? PriceOf(helm->price, helm->unlockType) : PurchasePrice{};
  PurchaseHandler::Instance().PurchaseHelmetTheme(h, 0, *this);
}

void HelmScreen::ThemeClicked(int slot) {
  Helmets::HelmType h = shownHelmet();
  int index = ThemeIndexOfSlot(slot);
  const HelmetThemes::HelmetTheme* t = HelmetThemes::Instance().ThemeAt(h, index);
  if (!t) return;
  ::HelmetUserData& data = PlayerInfo::Instance().HelmetUserData();
  if (!data.IsThemeOwned(h, t->identifier)) {
    pending_ = ThemePrice(slot);
    PurchaseHandler::Instance().PurchaseHelmetTheme(h, index, *this);
    return;
  }
  // One theme worn at a time: wearing one takes the other off.
  bool wear = !data.IsThemeActive(h, t->identifier);
  // With two slots, 1 - slot is the other one. Its theme is taken off only when this one is being
  // put on; taking this one off leaves the other as it was.
  const HelmetThemes::HelmetTheme* other = HelmetThemes::Instance().ThemeAt(h, ThemeIndexOfSlot(1 - slot));
  if (wear && other && data.IsThemeActive(h, other->identifier)) data.SetThemeActive(h, other->identifier, false);
  data.SetThemeActive(h, t->identifier, wear);
  // Comes after the flags are changed, and before Refresh reads the displayed sets for the figure.
  HelmetManager::Instance().ResetDisplayedCustomSets(h);
  Refresh();
}

void HelmScreen::StockClicked() {
  const UpgradePrice* unit = UpgradePriceList::Instance().Find(PropType::helmet);
  // Holds the price of the whole pack, to match what the button shows. With no price listed it is
  // 0, which can never exceed the balance, so no offer follows a failure.
  pending_ = {unit && !unit->pricesRaw.empty() ? unit->pricesRaw.front() * kStockPack : 0, PurchasePrice::Currency::coins};
  PurchaseHandler::Instance().PurchaseHelmet(kStockPack, *this);
}

void HelmScreen::TryClicked() {
  Game* game = Game::Instance();
  UIScreenController* ui = UIScreenController::Instance();
  HelmetManager& manager = HelmetManager::Instance();
  Helmets::HelmType h = shownHelmet();
  if (!game || !ui || !manager.CanTry(h)) return;
  // The helmet is registered for trying before StartNewRun, since it is meant for the run started
  // here. The in-game screen is pushed last, on top of FrontUI.
  manager.TryForOneRun(h);
  ui->PushScreen("FrontUI");
  SaveMeManager::ResetSaveMeForNewRun();
  game->StartNewRun(false);
  ui->PushScreen("IngameUI");
}

void HelmScreen::PurchaseHelmetSuccess() {
  HelmetManager::Instance().ResetDisplayedCustomSets(shownHelmet());
  Refresh();
}

// Offers more currency only when the price exceeds the balance: 900 coins against 850 opens the
// offer, against 900 it doesn't. A failure for another reason shows nothing here.
void HelmScreen::PurchaseHelmetFailure() {
  PlayerInfo& profile = PlayerInfo::Instance();
  int have = pending_.currency == PurchasePrice::Currency::keys ? profile.amountOfKeys() : profile.amountOfCoins();
  if (pending_.currency != PurchasePrice::Currency::none && pending_.amount > have) Short(pending_.currency);
}

void HelmScreen::PurchaseSuccessful() { Refresh(); }

// Both kinds of purchase leave their price in pending_, so one check serves both.
void HelmScreen::PurchaseFailure() { PurchaseHelmetFailure(); }
