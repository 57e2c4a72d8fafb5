// The day's free upgrade: one permanent power-up at a low level offered for
// a video. The upgrade screen picks the offer; the purchase handler grants
// it and counts the day's free grants. Kept in the preferences:
//   "DayClickCount"  free grants counted towards the day's limit
//   "currentDay"     the local date ("2026-12-25") whose free grants are used
//                    up: a date, not a weekday name, so a Monday's offer does
//                    not also block the next Monday
//   "preWatchTime"   whole UTC seconds of the last free grant, as text: a
//                    float could not tell seconds apart at today's times
#pragma once

#include "pickups/PropType.h"

#include <cstdint>
#include <functional>
#include <string>

namespace engine {
class Preferences;
}

class FreeUpgradeOffer {
 public:
  static constexpr int kGrantsPerDay = 3;
  static constexpr int64_t kSecondsBetweenOffers = 300;

  static FreeUpgradeOffer& Instance();

  PropType currentWatchType = PropType::_notset;  // the power-up offered for free
  bool canWatch = false;                          // the offer is open

  // Clocks; tests replace them.
  std::function<int64_t()> nowUtcSeconds = DefaultNowUtcSeconds;
  std::function<std::string()> today = DefaultLocalDate;

  // The day's free grants are used up.
  bool IsDayUsedUp(const engine::Preferences& prefs) const;
  // After a free grant: count it, close the offer, stamp the time, and
  // close the day at the limit. Written to disk at once.
  void CountFreeGrant(engine::Preferences& prefs);
  // A new offer may be picked: another day and long enough since the last grant.
  bool MayPickNewOffer(const engine::Preferences& prefs) const;

  static int64_t DefaultNowUtcSeconds();
  static std::string DefaultLocalDate();
};
