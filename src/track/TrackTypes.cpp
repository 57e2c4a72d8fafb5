/*
 * Translates piece types and environments to and from their text names, and checks raw integers
 * before they are used as enumeration values. The name tables are indexed by enumeration value, so
 * each must follow the order of its enumeration exactly. Lookups by name scan the same tables,
 * which keeps the two directions in agreement.
 */
#include "track/TrackTypes.h"

#include <array>
#include <charconv>

namespace {

// A name left out still compiles: the later names shift down by one and the last slot becomes
// null, which the lookup by name would then compare against.
constexpr std::array<const char*, kPieceTypeCount> kPieceTypeNames = {
    "ZForesetFlatIntro",     "ZMineFlatIntro",         "ZRockFlatIntro",        "ZSnowFlatIntro",
    "ZForestStaight",        "ZForestTurnLeft",        "ZForestTurnRight",      "ZForestJunction",
    "ZForestSquareTurnLeft", "ZForestSquareTurnRight", "ZForestSquareJunction", "ZForestSlope",
    "ZMineStaight",          "ZMineTurnLeft",          "ZMineTurnRight",        "ZMineJunction",
    "ZMineSquareTurnLeft",   "ZMineSquareTurnRight",   "ZMineSquareJunction",   "ZMineSlope",
    "ZRockStaight",          "ZRockTurnLeft",          "ZRockTurnRight",        "ZRockJunction",
    "ZRockSquareTurnLeft",   "ZRockSquareTurnRight",   "ZRockSquareJunction",   "ZRockSlope",
    "ZSnowStaight",          "ZSnowTurnLeft",          "ZSnowTurnRight",        "ZSnowJunction",
    "ZSnowSquareTurnLeft",   "ZSnowSquareTurnRight",   "ZSnowSquareJunction",   "ZSnowSlope",
    "ZForestToMine",         "ZForestToRock",          "ZForestToSnow",         "ZMineToForest",
    "ZMineToRock",           "ZMineToSnow",            "ZRockToMine",           "ZRockToForest",
    "ZRockToSnow",           "ZSnowToForest",          "ZSnowToMine",           "ZSnowToRock",
    "Tutorial",              "SnowJetpack",            "SnowJetpackLanding",    "RockJetpack",
    "RockJetpackLanding",    "MineJetpack",            "MineJetpackLanding",    "ForestJetpack",
    "ForestJetpackLanding",  "ZMaxx",
};

constexpr std::array<const char*, 5> kEnvNames = {"Mine", "Rock", "Forest", "Snow", "None"};

}  // namespace

const char* PieceTypeName(PieceType type) {
  int i = ToInt(type);
  return (i >= 0 && i < kPieceTypeCount) ? kPieceTypeNames[static_cast<size_t>(i)] : "?";
}

// Names are tried first, then a decimal value. On failure out keeps its old value.
bool PieceTypeFromName(std::string_view name, PieceType& out) {
  for (int i = 0; i < kPieceTypeCount; ++i) {
    if (name == kPieceTypeNames[static_cast<size_t>(i)]) {
      out = PieceTypeAt(i);
      return true;
    }
  }
  int value = -1;
  auto [ptr, ec] = std::from_chars(name.data(), name.data() + name.size(), value);
  // The whole text must be the number and in range: "12" gives ZMineStaight, while "12a", "-1" and
  // "58" are refused.
  if (ec == std::errc() && ptr == name.data() + name.size() && IsValidPieceTypeValue(value)) {
    out = PieceTypeAt(value);
    return true;
  }
  return false;
}

const char* EnvTypeName(EnvType env) {
  int i = ToInt(env);
  return (i >= 0 && i < 5) ? kEnvNames[static_cast<size_t>(i)] : "?";
}

bool EnvTypeFromName(std::string_view name, EnvType& out) {
  // The bound is 5 and not kEnvTypeCount, which is 4 and leaves out None; "None" is accepted here.
  // Numbers are not, unlike for piece types.
  for (int i = 0; i < 5; ++i) {
    if (name == kEnvNames[static_cast<size_t>(i)]) {
      out = static_cast<EnvType>(i);
      return true;
    }
  }
  return false;
}

// ZMaxx (57) passes, so a valid value can still mean no piece.
bool IsValidPieceTypeValue(int value) { return value >= 0 && value < kPieceTypeCount; }
// Accepts None (4) as well as the four real environments.
bool IsValidEnvTypeValue(int value) { return value >= 0 && value <= 4; }
bool IsValidCategoryValue(int value) { return value >= 0 && value <= 10; }
