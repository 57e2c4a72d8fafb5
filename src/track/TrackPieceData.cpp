/*
 * Adds up the straight distances between neighbouring path points; fewer than two give 0.
 */
#include "track/TrackPieceData.h"

#include "engine/Transform.h"

void TrackPieceData::CalcEstimateLength() {
  float total = 0.0f;
  for (size_t i = 1; i < PathLocations.size(); ++i)
    total += engine::Distance(PathLocations[i - 1]->position(), PathLocations[i]->position());
  EstimateLength = total;
}
