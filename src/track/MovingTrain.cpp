#include "track/MovingTrain.h"

std::vector<MovingTrain*> MovingTrain::activeTrains;

void MovingTrain::ActivateAutoPilot() {
  for (MovingTrain* t : activeTrains) t->autoPilot = true;
}
