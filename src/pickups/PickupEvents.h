// What the pickups tell the rest of the game, one engine service: the kind
// of every power-up, box, gem and letter collected. The effects that live
// beside the run (the attachments, the boxes, the daily word) and the run's
// summary listen here instead of each pickup knowing them.
#pragma once

#include "engine/Event.h"
#include "pickups/PropType.h"

class PickupEvents {
 public:
  static PickupEvents& Instance();

  // A special pickup was collected (not raised for plain coins).
  engine::Event<PropType> OnPickedUp;
};
