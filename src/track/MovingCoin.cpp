#include "track/MovingCoin.h"

std::vector<MovingCoin*> MovingCoin::activecoins;

void MovingCoin::ActivateAutoPilot() {
  for (MovingCoin* c : activecoins) c->autoPilot = true;
}
