// The track's enumerations. The catalogue files store piece types by these
// names (misspellings included), so the names are part of the file format.
#pragma once

#include <string>
#include <string_view>

// Environment of a piece.
enum class EnvType { Mine = 0, Rock = 1, Forest = 2, Snow = 3, None = 4 };

// What role a piece type plays in the chain.
enum class TrackPieceTypeCategory {
  kTrackPieceCategoryNormal = 0,
  kTrackPieceCategoryCompoundPieceStart = 1,
  kTrackPieceCategoryCompoundPieceMiddle = 2,
  kTrackPieceCategoryCompoundPieceEnd = 3,
  kTrackPieceCategoryJetpack = 4,
  kTrackPieceCategoryJetpackLanding = 5,
  kTrackPieceCategoryTurboHeadstart = 6,
  kTrackPieceCategoryTurboHeadstartLanding = 7,
  kTrackPieceCategoryEnvironmentEndToStart = 8,
  kTrackPieceCategoryIntro = 9,
  kTrackPieceMaxx = 10,
};

// Every kind of piece; ZMaxx is no piece and ends scans over the enumeration.
enum class PieceType {
  ZForesetFlatIntro = 0,
  ZMineFlatIntro,
  ZRockFlatIntro,
  ZSnowFlatIntro,
  ZForestStaight = 4,
  ZForestTurnLeft,
  ZForestTurnRight,
  ZForestJunction,
  ZForestSquareTurnLeft,
  ZForestSquareTurnRight,
  ZForestSquareJunction,
  ZForestSlope,
  ZMineStaight = 12,
  ZMineTurnLeft,
  ZMineTurnRight,
  ZMineJunction,
  ZMineSquareTurnLeft,
  ZMineSquareTurnRight,
  ZMineSquareJunction,
  ZMineSlope,
  ZRockStaight = 20,
  ZRockTurnLeft,
  ZRockTurnRight,
  ZRockJunction,
  ZRockSquareTurnLeft,
  ZRockSquareTurnRight,
  ZRockSquareJunction,
  ZRockSlope,
  ZSnowStaight = 28,
  ZSnowTurnLeft,
  ZSnowTurnRight,
  ZSnowJunction,
  ZSnowSquareTurnLeft,
  ZSnowSquareTurnRight,
  ZSnowSquareJunction,
  ZSnowSlope,
  ZForestToMine = 36,
  ZForestToRock,
  ZForestToSnow,
  ZMineToForest,
  ZMineToRock,
  ZMineToSnow,
  ZRockToMine,
  ZRockToForest,
  ZRockToSnow,
  ZSnowToForest,
  ZSnowToMine,
  ZSnowToRock,
  Tutorial = 48,
  SnowJetpack = 49,
  SnowJetpackLanding,
  RockJetpack,
  RockJetpackLanding,
  MineJetpack,
  MineJetpackLanding,
  ForestJetpack,
  ForestJetpackLanding,
  ZMaxx = 57,
};

inline constexpr int kPieceTypeCount = 58;  // 0 to ZMaxx
inline constexpr int kPieceTypeScanEnd = 57;  // scans run over 0 to 56
inline constexpr int kEnvTypeCount = 4;     // the real environments, None excluded

inline int ToInt(PieceType t) { return static_cast<int>(t); }
inline int ToInt(EnvType e) { return static_cast<int>(e); }
inline int ToInt(TrackPieceTypeCategory c) { return static_cast<int>(c); }
inline PieceType PieceTypeAt(int i) { return static_cast<PieceType>(i); }

// Names exactly as the catalogue writes them; "?" outside the enumeration.
const char* PieceTypeName(PieceType type);
// Exact, case-sensitive; a decimal value in range is accepted too.
bool PieceTypeFromName(std::string_view name, PieceType& out);
const char* EnvTypeName(EnvType env);
bool EnvTypeFromName(std::string_view name, EnvType& out);
bool IsValidPieceTypeValue(int value);
bool IsValidEnvTypeValue(int value);
bool IsValidCategoryValue(int value);

// The twelve pieces that lead from one environment into another.
struct EnvTransition {
  PieceType type;
  EnvType from, to;
};
inline constexpr EnvTransition kEnvTransitions[] = {
    {PieceType::ZForestToMine, EnvType::Forest, EnvType::Mine}, {PieceType::ZForestToRock, EnvType::Forest, EnvType::Rock},
    {PieceType::ZForestToSnow, EnvType::Forest, EnvType::Snow}, {PieceType::ZMineToForest, EnvType::Mine, EnvType::Forest},
    {PieceType::ZMineToRock, EnvType::Mine, EnvType::Rock},     {PieceType::ZMineToSnow, EnvType::Mine, EnvType::Snow},
    {PieceType::ZRockToMine, EnvType::Rock, EnvType::Mine},     {PieceType::ZRockToForest, EnvType::Rock, EnvType::Forest},
    {PieceType::ZRockToSnow, EnvType::Rock, EnvType::Snow},     {PieceType::ZSnowToForest, EnvType::Snow, EnvType::Forest},
    {PieceType::ZSnowToMine, EnvType::Snow, EnvType::Mine},     {PieceType::ZSnowToRock, EnvType::Snow, EnvType::Rock},
};
