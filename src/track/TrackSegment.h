// An authored opening sequence of piece types, queued after the intro.
#pragma once

#include "engine/Component.h"
#include "track/TrackTypes.h"

#include <optional>
#include <vector>

class TrackSegment : public engine::Component {
 public:
  TrackSegment() { SetTicks(false, false); }

  std::optional<std::vector<PieceType>> pieces;

  void Popularize(std::vector<PieceType>& list) const {
    if (pieces) list.insert(list.end(), pieces->begin(), pieces->end());
  }
};
