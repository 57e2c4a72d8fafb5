// The durations and speeds the attachments and the sprint use until the
// power-up catalogue ("Text/Upgrades") is attached to the profile: enough
// for every timed power-up to run and end on time on its own.
#pragma once

#include "profile/ProfileLinks.h"

class DefaultPowerupCatalog : public PowerupCatalog {
 public:
  static const DefaultPowerupCatalog& Get();
  const Facts* GetPowerup(PropType type) const override;
};

// Attaches the defaults to the profile unless a catalogue is attached already.
void AttachDefaultPowerupsIfMissing();
