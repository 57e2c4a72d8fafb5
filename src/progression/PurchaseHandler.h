// Spends coins and gems on what the shops sell: characters and outfits,
// helmets and their themes, helmets for the stock and power-up upgrades.
// Every purchase completes within the call: the balance is checked, paid,
// the thing unlocked, the missions told, and the caller answered through
// its success or failure call. A failed purchase changes nothing.
#pragma once

#include "engine/Event.h"
#include "pickups/PropType.h"
#include "progression/Characters.h"
#include "progression/Helmets.h"

class PlayerInfo;

// The caller of a helmet or helmet-theme purchase.
class HelmetPurchaseListener {
 public:
  virtual ~HelmetPurchaseListener() = default;
  virtual void PurchaseHelmetSuccess() = 0;
  virtual void PurchaseHelmetFailure() = 0;
};

// The caller of an upgrade or stock purchase.
class UpgradePurchaseListener {
 public:
  virtual ~UpgradePurchaseListener() = default;
  virtual void PurchaseSuccessful() = 0;
  virtual void PurchaseFailure() = 0;
};

// What a purchase costs and in which currency (the shops show it).
struct PurchasePrice {
  int amount = 0;
  enum class Currency { coins, keys, none } currency = Currency::none;  // none: not for sale
};

class PurchaseHandler {
 public:
  static PurchaseHandler& Instance();

  // A character (themeIndex 0) or one of its outfits. The answer goes to
  // CharacterScreenManager. An outfit index outside the character's list is
  // refused rather than read as the character itself.
  void PurchaseCharacter(Characters::CharacterType character, int themeIndex);
  // A helmet (themeIndex 0) or one of its themes.
  void PurchaseHelmetTheme(Helmets::HelmType helmet, int themeIndex, HelmetPurchaseListener& btn);
  // `number` helmets for the stock of the consumable helmet power-up.
  void PurchaseHelmet(int number, UpgradePurchaseListener& btn);
  // One upgrade level or one consumable; the day's free offer costs nothing.
  void PurchaseUpgrade(PropType type, UpgradePurchaseListener& sender);

  // The price of a character or outfit; none for one that cannot be bought.
  static PurchasePrice CharacterPrice(Characters::CharacterType character, int themeIndex);
  // The next level's (or the consumable's) price; -1 at the top level or
  // for a kind the shop does not sell.
  static int UpgradePriceFor(PropType type);

  [[nodiscard]] engine::Subscription AddOnUpgradePurchase(std::function<void()> handler) {
    return _onUpgradePurchase.Add(std::move(handler));
  }

 private:
  // Pays and tells the missions; false (nothing paid) when the balance is short.
  static bool Pay(PlayerInfo& profile, PurchasePrice price);
  engine::Event<> _onUpgradePurchase;
};
