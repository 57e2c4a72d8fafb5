/*
 * Sells characters, helmets, their themes and upgrades against the player's coins or keys. A
 * purchase finds the price, checks and takes the money, changes the profile, saves it, and only
 * then reports success, so whoever is called back sees the finished state. Characters and helmet
 * themes share InCurrency and Pay; PurchaseUpgrade does its own payment because a free offer may
 * replace the coins. Each refusal comes before the first change to the profile and is answered
 * through the failure call.
 */
#include "progression/PurchaseHandler.h"

#include "common/EnumNames.h"
#include "common/SingleInstance.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "profile/PlayerInfo.h"
#include "progression/AchievesManager.h"
#include "progression/CharacterScreenManager.h"
#include "progression/CharacterThemes.h"
#include "progression/FreeUpgradeOffer.h"
#include "progression/HelmetThemes.h"
#include "progression/TasksManager.h"
#include "progression/UpgradePrices.h"

namespace {

// Characters and helmets have separate UnlockType enums, so callers reduce theirs to two flags.
// With neither flag set the amount is kept but the currency is none; test the currency, not the
// amount, to see whether something is for sale.
PurchasePrice InCurrency(int amount, bool coins, bool keys) {
  if (coins) return {amount, PurchasePrice::Currency::coins};
  if (keys) return {amount, PurchasePrice::Currency::keys};
  return {amount, PurchasePrice::Currency::none};
}

// The owned characters, for the statistic and the achievements that count them.
void CountOwnedCharacters(PlayerInfo& profile) {
  const Characters& catalogue = Characters::Instance();
  if (!catalogue.characterData) return;
  // Counted afresh from the catalogue rather than raised by one, so the statistic follows what the
  // profile really holds.
  int owned = 0;
  for (const auto& [type, model] : *catalogue.characterData)
    if (profile.IsCollectionComplete(type)) ++owned;
  // An unchanged count ends here, so the achievements are told only when it moves.
  if (profile.stats().Get(Stat::OwnCharacters) == owned) return;
  profile.stats().Set(Stat::OwnCharacters, owned);
  AchievesManager& achieves = AchievesManager::Instance();
  // The achievements receive the total owned, not the number just added.
  for (AchieveType t : {AchieveType::Partner, AchieveType::party, AchieveType::team}) achieves.DidAchivements(t, owned);
}

}  // namespace

PurchaseHandler& PurchaseHandler::Instance() { return common::Service<PurchaseHandler>(); }

// A price equal to the balance passes: 500 coins pay a price of 500 and leave 0. The balance is
// tested before the missions hear of the spending, so a refused payment counts for none of them.
bool PurchaseHandler::Pay(PlayerInfo& profile, PurchasePrice price) {
  TasksManager& tasks = TasksManager::Instance();
  switch (price.currency) {
    case PurchasePrice::Currency::coins:
      if (price.amount > profile.amountOfCoins()) return false;
      tasks.PlayerDidThis(TaskTarget::SpendCoin, price.amount);
      profile.AddCoins(-price.amount);
      return true;
    case PurchasePrice::Currency::keys:
      if (price.amount > profile.amountOfKeys()) return false;
      tasks.PlayerDidThis(TaskTarget::SpendKeys, price.amount);
      profile.AddKeys(-price.amount);
      return true;
    // An item not for sale is refused here, not given away for nothing.
    case PurchasePrice::Currency::none: return false;
  }
  return false;
}

// Index 0 takes unlock type and price from the character's model, a higher one from the outfit.
// The default result has currency none, so an unknown character, a negative index and a missing
// outfit all read as not for sale.
PurchasePrice PurchaseHandler::CharacterPrice(Characters::CharacterType character, int themeIndex) {
  const Characters::Model* model = Characters::Instance().Find(character);
  if (!model || themeIndex < 0) return {};
  Characters::UnlockType unlock = model->unlockType;
  int amount = model->Price;
  if (themeIndex > 0) {
    const CharacterTheme* theme = CharacterThemes::Instance().GetThemeForCharacter(character, themeIndex);
    if (!theme) return {};
    unlock = theme->unlockType;
    amount = theme->price;
  }
  return InCurrency(amount, unlock == Characters::UnlockType::coins, unlock == Characters::UnlockType::keys);
}

void PurchaseHandler::PurchaseCharacter(Characters::CharacterType character, int themeIndex) {
  CharacterScreenManager& manager = CharacterScreenManager::Instance();
  const Characters::Model* model = Characters::Instance().Find(character);
  const CharacterTheme* theme = CharacterThemes::Instance().GetThemeForCharacter(character, themeIndex);
  // A null theme is acceptable for index 0, which means the character itself; above 0 it means the
  // outfit does not exist.
  if (!model || themeIndex < 0 || (themeIndex > 0 && !theme)) {
    engine::Log::Warning("Cannot buy outfit " + std::to_string(themeIndex) + " of " +
                         std::string(common::EnumName(character)) + ": there is no such outfit");
    manager.CharacterPurchaseFailure();
    return;
  }
  // Unknown characters and outfits are already ruled out, so none can now only mean an unlock type
  // other than coins or keys.
  PurchasePrice price = CharacterPrice(character, themeIndex);
  if (price.currency == PurchasePrice::Currency::none) {
    Characters::UnlockType unlock = theme ? theme->unlockType : model->unlockType;
    engine::Log::Warning("Cannot buy character with unlocktype: " + std::string(common::EnumName(unlock)));
    manager.CharacterPurchaseFailure();
    return;
  }
  PlayerInfo& profile = PlayerInfo::Instance();
  if (!Pay(profile, price)) {
    manager.CharacterPurchaseFailure();
    return;
  }
  // This mission target belongs to the character's model, so an outfit bought with coins counts
  // towards it too; a purchase with keys does not.
  if (price.currency == PurchasePrice::Currency::coins && model->taskTargetKey != TaskTarget::none)
    TasksManager::Instance().PlayerDidThis(model->taskTargetKey, 1);
  // A character is granted through its symbols, with the amount paid as their number, while an
  // outfit is unlocked by its index.
  if (themeIndex == 0)
    profile.CollectSymbol(character, price.amount);
  else
    profile.UnlockTheme(character, themeIndex);
  // Has to follow the unlocking, or the character just bought would be missing from the count.
  CountOwnedCharacters(profile);
  profile.SaveIfDirty();  // what was bought is on disk before the screen moves on
  manager.CharacterPurchaseSuccessful(character, themeIndex);
}

// An index of 0 or below means the helmet itself. Both branches set unlock and amount or leave
// through the failure call, so neither is read unset further down.
void PurchaseHandler::PurchaseHelmetTheme(Helmets::HelmType helmet, int themeIndex, HelmetPurchaseListener& btn) {
  Helmets::UnlockType unlock;
  int amount;
  if (themeIndex > 0) {
    const HelmetThemes::HelmetTheme* theme = HelmetThemes::Instance().ThemeAt(helmet, themeIndex);
    if (!theme) {
      engine::Log::Warning("Cannot buy theme " + std::to_string(themeIndex) + " of helmet " +
                           std::string(common::EnumName(helmet)) + ": there is no such theme");
      btn.PurchaseHelmetFailure();
      return;
    }
    unlock = theme->unlockType;
    amount = theme->price;
  } else {
    const Helmets::Helm* helm = Helmets::Instance().Find(helmet);
    if (!helm) {
      engine::Log::Warning("Cannot buy helmet " + std::string(common::EnumName(helmet)) + ": it is not in the catalogue");
      btn.PurchaseHelmetFailure();
      return;
    }
    unlock = helm->unlockType;
    amount = helm->price;
  }
  PurchasePrice price = InCurrency(amount, unlock == Helmets::UnlockType::coins, unlock == Helmets::UnlockType::keys);
  if (price.currency == PurchasePrice::Currency::none) {
    engine::Log::Warning("Cannot buy helmet with unlocktype: " + std::string(common::EnumName(unlock)));
    btn.PurchaseHelmetFailure();
    return;
  }
  PlayerInfo& profile = PlayerInfo::Instance();
  if (!Pay(profile, price)) {
    btn.PurchaseHelmetFailure();
    return;
  }
  // The two theme calls count differently: ThemeAt takes the theme's index from 1,
  // GetThemeIdentifier from 0. Theme 1 is therefore priced with index 1 and unlocked with the
  // identifier at 0. Changing one side alone would charge for one theme and unlock another.
  if (themeIndex < 1)
    profile.UnlockHelmet(helmet);
  else
    profile.UnlockTheme(helmet, HelmetThemes::Instance().GetThemeIdentifier(helmet, themeIndex - 1));
  profile.SaveIfDirty();
  btn.PurchaseHelmetSuccess();
}

void PurchaseHandler::PurchaseHelmet(int number, UpgradePurchaseListener& btn) {
  const UpgradePrice* up = UpgradePriceList::Instance().Find(PropType::helmet);
  PlayerInfo& profile = PlayerInfo::Instance();
  // The first raw price is the price of one helmet; -1 marks a missing entry or an empty list and
  // is refused below.
  int unit = up && !up->pricesRaw.empty() ? up->pricesRaw.front() : -1;
  // Multiplied in 64 bits because the product can pass the int range: 3,000,000 helmets at 1,000
  // coins make 3,000,000,000. The balance check then runs on the true cost, before it is narrowed
  // for Pay.
  int64_t cost = static_cast<int64_t>(number) * unit;
  if (number < 1 || unit < 0 || cost > profile.amountOfCoins()) {
    btn.PurchaseFailure();
    return;
  }
  // The result can be ignored, as the same balance was compared with the same cost just above.
  Pay(profile, {static_cast<int>(cost), PurchasePrice::Currency::coins});
  profile.IncreaseUpgradeAmount(PropType::helmet, number);
  profile.SaveIfDirty();
  btn.PurchaseSuccessful();
}

int PurchaseHandler::UpgradePriceFor(PropType type) {
  const UpgradePrice* up = UpgradePriceList::Instance().Find(type);
  if (!up) return -1;
  // No tiers means a consumable, which has one price however many are owned. With tiers the price
  // is that of the level being bought: a player at tier 2 pays getPrice(3).
  if (up->numberOfTiers == 0) return up->getPrice(1);
  int tier = PlayerInfo::Instance().GetCurrentTier(type);
  if (!up->CanUpgradeFrom(tier)) return -1;
  return up->getPrice(tier + 1);
}

void PurchaseHandler::PurchaseUpgrade(PropType type, UpgradePurchaseListener& sender) {
  PlayerInfo& profile = PlayerInfo::Instance();
  FreeUpgradeOffer& offer = FreeUpgradeOffer::Instance();
  // Settled once at the start, so the balance check, the mission report and the payment below all
  // follow the same decision.
  const bool free = offer.canWatch && offer.currentWatchType == type;
  const int price = UpgradePriceFor(type);
  // The top level has no price: past it the durations would be read out of range.
  if (price < 0) {
    engine::Log::Warning("Cannot buy " + std::string(common::EnumName(type)) + ": at its top level or not for sale");
    sender.PurchaseFailure();
    return;
  }
  if (!free && price > profile.amountOfCoins()) {
    sender.PurchaseFailure();
    return;
  }
  TasksManager& tasks = TasksManager::Instance();
  // This path does not go through Pay, so it reports the spending itself; a free upgrade spends
  // nothing and is not reported.
  if (!free) tasks.PlayerDidThis(TaskTarget::SpendCoin, price);
  // Power-ups with levels go up one tier, while consumables add one to the stock.
  switch (type) {
    case PropType::doubleMultiplier:
    case PropType::coinmagnet:
    case PropType::shield:
    case PropType::sprint:
    case PropType::ChargeEnergy:
      profile.IncreasePowerupTier(type);
      tasks.PlayerDidThis(TaskTarget::HaveUpgrades, 1);
      break;
    case PropType::headstart2000:
    case PropType::helmet:
    case PropType::scorebooster:
      profile.IncreaseUpgradeAmount(type, 1);
      if (type == PropType::headstart2000) tasks.PlayerDidThis(TaskTarget::HaveHeadStartLarge, 1);
      break;
    case PropType::chest: tasks.PlayerDidThis(TaskTarget::BuyMysterybox, 1); break;
    case PropType::flypack:
    case PropType::_notset:
    case PropType::sprintStart:
    case PropType::supershoes:
    case PropType::letters:
    case PropType::gem:
    case PropType::springJump: break;
  }
  // A free grant is counted against the offer in the preferences in place of taking coins.
  if (free)
    offer.CountFreeGrant(engine::Engine::Current().prefs());
  else
    profile.AddCoins(-price);
  profile.SaveIfDirty();
  sender.PurchaseSuccessful();
  // Raised last, so handlers find the profile already paid, upgraded and saved.
  _onUpgradePurchase.Raise();
}
