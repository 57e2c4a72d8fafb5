// Every pickup and power-up kind. The values are stored and exchanged as
// integers (profile, timers, spawner), so they never change order.
#pragma once

enum class PropType {
  doubleMultiplier = 0,  // double score attachment
  coinmagnet = 1,        // coin magnet attachment
  flypack = 2,           // jetpack character state
  shield = 3,            // shield attachment
  _notset = 4,           // no kind
  headstart2000 = 5,     // head start consumable, spent at the start of a run
  chest = 6,             // mystery box pickup and consumable
  helmet = 7,            // helmet consumable, used from the HUD
  sprintStart = 8,       // no role in the run
  supershoes = 9,        // super shoes pickup
  letters = 10,          // daily-word letter pickup
  scorebooster = 11,     // score booster consumable
  gem = 12,              // gem pickup
  springJump = 13,       // super-jump pickup
  sprint = 14,           // sprint character state
  ChargeEnergy = 15,     // the HUD skill's charge
};

// The catalogue's name of a kind ("shield"); "_notset" for a value out of range.
const char* PropTypeName(PropType type);
