/*
 * Supplies fixed facts for the power-ups that run for a time and lends them to the profile when it
 * has no catalogue. GetPowerup returns pointers to constants that live as long as the program, or
 * null for a kind without facts, which callers must check.
 */
#include "pickups/PowerupDefaults.h"

#include "profile/PlayerInfo.h"

namespace {

const PowerupCatalog::Facts kTimed{{10.0f, 12.0f, 14.0f, 16.0f, 18.0f, 20.0f}, 0.0f, 0.0f};
const PowerupCatalog::Facts kSprint{{5.0f, 6.0f, 7.0f, 8.0f, 9.0f, 10.0f}, 0.0f, 0.0f};
const PowerupCatalog::Facts kHeadstart{{3.0f}, 420.0f, 0.0f};
const PowerupCatalog::Facts kFlypack{{10.0f}, 0.0f, 0.0f};
const PowerupCatalog::Facts kHelmet{{30.0f}, 0.0f, 0.0f};

}  // namespace

const DefaultPowerupCatalog& DefaultPowerupCatalog::Get() {
  // Built on the first call and kept until exit, so the pointer stored in the profile stays valid.
  static const DefaultPowerupCatalog instance;
  return instance;
}

const PowerupCatalog::Facts* DefaultPowerupCatalog::GetPowerup(PropType type) const {
  // With no default case, a compiler can warn when a new PropType is not listed here.
  switch (type) {
    case PropType::doubleMultiplier:
    case PropType::coinmagnet:
    case PropType::shield: return &kTimed;
    case PropType::sprint: return &kSprint;
    case PropType::headstart2000: return &kHeadstart;
    case PropType::flypack: return &kFlypack;
    case PropType::helmet: return &kHelmet;
    case PropType::_notset:
    case PropType::chest:
    case PropType::sprintStart:
    case PropType::supershoes:
    case PropType::letters:
    case PropType::scorebooster:
    case PropType::gem:
    case PropType::springJump:
    case PropType::ChargeEnergy: return nullptr;
  }
  return nullptr;
}

void AttachDefaultPowerupsIfMissing() {
  PlayerInfo& profile = PlayerInfo::Instance();
  // Fills only an empty link, so a catalogue attached earlier is kept.
  if (!profile.links.powerups) profile.links.powerups = &DefaultPowerupCatalog::Get();
}
