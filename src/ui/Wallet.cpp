/*
 * Finds the two balance labels under a screen, then writes the profile's coin and key amounts into
 * whichever were found.
 */
#include "ui/Wallet.h"

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/ui/Format.h"
#include "engine/ui/Label.h"
#include "profile/PlayerInfo.h"

void Wallet::Find(const engine::Transform& screen) {
  auto label = [&screen](const char* name) -> engine::ui::Label* {
    engine::Transform* t = screen.FindDeep(name);
    // A missing node leaves its pointer null, and Show then skips that box.
    return t ? t->gameObject()->GetComponent<engine::ui::Label>() : nullptr;
  };
  coins = label("CoinsLabel");
  gems = label("GemsLabel");
}

void Wallet::Show() const {
  const PlayerInfo& profile = PlayerInfo::Instance();
  if (coins) coins->SetText(engine::ui::GroupThousands(profile.amountOfCoins()));
  if (gems) gems->SetText(engine::ui::GroupThousands(profile.amountOfKeys()));
}
