/*
 * Picks at most one special pickup for a slot and hides the slot's other objects. PerformSelection
 * measures the slot's track distance and hands it to Choose, which refreshes the letter and sprint
 * weights, checks the shared spacing and then draws by weight among the kinds whose own distance
 * has passed. Choose moves both the spacing and the winner's distance, so asking twice for one
 * slot can give different answers. The catalogue is read on first use, and Restart rewinds the
 * distances.
 */
#include "pickups/SpawnUpgradeManager.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "pickups/Upgrades.h"
#include "profile/PlayerInfo.h"
#include "progression/DailyLetterPickupManager.h"
#include "run/Game.h"
#include "track/SpawnUpgrade.h"
#include "track/Track.h"

#include <limits>

// A null result means the slot has no object for this kind, and PerformSelection then passes over
// it.
engine::GameObject* SpawnUpgradeManager::PickupType::ExtractGameObject(const SpawnUpgrade& spawn) const {
  switch (kind) {
    case PropType::letters: return spawn.dailyLetter;
    case PropType::doubleMultiplier: return spawn.doubleScoreMultiplier;
    case PropType::sprint: return spawn.sprintPickup;
    case PropType::shield: return spawn.shield;
    case PropType::coinmagnet: return spawn.magnetBooster;
    case PropType::gem: return spawn.gem;
    case PropType::chest: return spawn.mysteryBox;
    case PropType::flypack:
    case PropType::_notset:
    case PropType::headstart2000:
    case PropType::helmet:
    case PropType::sprintStart:
    case PropType::supershoes:
    case PropType::scorebooster:
    case PropType::springJump:
    case PropType::ChargeEnergy: return nullptr;
  }
  return nullptr;
}

SpawnUpgradeManager& SpawnUpgradeManager::Instance() {
  return engine::Engine::Current().Service<SpawnUpgradeManager>();
}

void SpawnUpgradeManager::Configure(const Upgrades& catalogue) {
  pickups.clear();
  for (PropType kind : {PropType::letters, PropType::doubleMultiplier, PropType::sprint, PropType::shield,
                        PropType::coinmagnet, PropType::gem, PropType::chest}) {
    PickupType t;
    t.kind = kind;
    // A kind the catalogue lacks keeps weight 0, which the draw cannot land on. The letter's
    // weight is replaced in Choose in either case.
    if (const Upgrade* u = catalogue.Get(kind)) {
      t.spawnProbability = u->spawnProbability;
      t.spawnDistanceMin = kDistancePerMeter * static_cast<float>(u->minimumMeters);
    }
    if (kind == PropType::letters) t.spawnDistanceMin = 0.0f;  // its pace is the word's
    if (kind == PropType::sprint) sprintWeight_ = t.spawnProbability;
    pickups.push_back(t);
  }
  configured_ = true;
}

void SpawnUpgradeManager::EnsureConfigured() {
  if (!configured_) Configure(Upgrades::Instance());
}

SpawnUpgradeManager::PickupType* SpawnUpgradeManager::Find(PropType kind) {
  for (PickupType& t : pickups)
    if (t.kind == kind) return &t;
  return nullptr;
}

void SpawnUpgradeManager::Restart() {
  EnsureConfigured();
  // In engine units the spacing is 2400 and the first 2000 units of track stay empty. The lowest
  // float below lets each kind compete from the first slot after that.
  spawnSpacing = kDistancePerMeter * 300.0f;
  spawnZ = kDistancePerMeter * 250.0f;
  for (PickupType& t : pickups) t.spawnZ = -std::numeric_limits<float>::max();
}

PropType SpawnUpgradeManager::Choose(float z, bool outTunnel) {
  EnsureConfigured();
  if (PickupType* letter = Find(PropType::letters)) {
    const PlayerInfo& profile = PlayerInfo::Instance();
    int64_t weight = 0;
    if (DailyLetterPickupManager::Instance().letter != '\0') {
      bool timedOut = profile.dailyWordTimeLeft() <= 0.0;
      // The stored flag limits the message to the moment the time runs out; without it each later
      // slot would log it again.
      if (timedOut && !letterTimedOut_) engine::Log::Info("time ran out sorry, no more letters for you");
      letterTimedOut_ = timedOut;
      weight = timedOut ? 0 : kDueLetterWeight;
    }
    letter->spawnProbability = weight;
  }
  // The weight is zeroed in place, so the catalogue's value is kept in sprintWeight_ to bring it
  // back at the next slot where a sprint is allowed.
  if (PickupType* sprint = Find(PropType::sprint)) {
    bool sprinting = isInSprintMode ? isInSprintMode() : (Game::Instance() && Game::Instance()->IsInSprintMode());
    if (!outTunnel || sprinting)
      sprint->spawnProbability = 0;
    else if (sprint->spawnProbability == 0)
      sprint->spawnProbability = sprintWeight_;
  }
  if (!(z > spawnZ)) return PropType::_notset;
  std::vector<PickupType*> candidates;
  int64_t total = 0;
  for (PickupType& t : pickups)
    if (t.spawnZ < z) {
      candidates.push_back(&t);
      total += t.spawnProbability;
    }
  if (candidates.empty()) return PropType::_notset;
  // The spacing moves before the weights are checked, so a slot whose candidates all weigh 0 still
  // uses up its turn. With a spacing of 2400, a slot at 2100 blocks the track up to and including
  // 4500.
  spawnZ = z + spawnSpacing;
  if (total <= 0) return PropType::_notset;
  int64_t r = draw ? draw(total) : 1 + static_cast<int64_t>(engine::Engine::Current().random().NextU64() %
                                                            static_cast<uint64_t>(total));
  // The running sum maps the draw onto the weights in list order. With weights 0, 30 and 10 the
  // total is 40: a draw of 30 takes the second kind and 31 the third, while the first is never
  // reached because the draw starts at 1.
  int64_t sum = 0;
  for (PickupType* t : candidates) {
    sum += t->spawnProbability;
    if (sum >= r) {
      t->spawnZ = z + t->spawnDistanceMin;
      return t->kind;
    }
  }
  return PropType::_notset;
}

void SpawnUpgradeManager::PerformSelection(SpawnUpgrade* spawn, std::vector<engine::GameObject*>& objectsToVisit) {
  if (!spawn) return;
  EnsureConfigured();
  float z = 0.0f;
  if (trackDistance) {
    z = trackDistance(*spawn);
  } else if (Track* track = engine::Engine::Current().FindCached<Track>()) {
    z = track->GetDistanceSinceCharacterOrigin(spawn->transform()->position());
  }
  PropType chosen = Choose(z, spawn->outTunnel);
  // The chosen object is only queued here, not activated. When the choice is _notset no entry
  // matches, so the slot's objects are all hidden.
  for (const PickupType& t : pickups) {
    engine::GameObject* go = t.ExtractGameObject(*spawn);
    if (!go) continue;
    if (t.kind == chosen)
      objectsToVisit.push_back(go);
    else
      go->SetActive(false);
  }
}
