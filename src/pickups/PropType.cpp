/*
 * Turns a pickup kind into its fixed text name through a plain switch, and gives the name of the
 * unset kind for a value outside the enumeration.
 */
#include "pickups/PropType.h"

const char* PropTypeName(PropType type) {
  switch (type) {
    case PropType::doubleMultiplier: return "doubleMultiplier";
    case PropType::coinmagnet: return "coinmagnet";
    case PropType::flypack: return "flypack";
    case PropType::shield: return "shield";
    case PropType::_notset: return "_notset";
    case PropType::headstart2000: return "headstart2000";
    case PropType::chest: return "chest";
    case PropType::helmet: return "helmet";
    case PropType::sprintStart: return "sprintStart";
    case PropType::supershoes: return "supershoes";
    case PropType::letters: return "letters";
    case PropType::scorebooster: return "scorebooster";
    case PropType::gem: return "gem";
    case PropType::springJump: return "springJump";
    case PropType::sprint: return "sprint";
    case PropType::ChargeEnergy: return "ChargeEnergy";
  }
  // Reached only by an integer cast to the type that matches no enumerator, such as 16.
  return "_notset";
}
