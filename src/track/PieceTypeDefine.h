// The catalogue's record for one piece type: how it is classified and what
// it forces around itself. Stored as JSON with its field names as members and
// enumerations as integers.
#pragma once

#include "track/TrackTypes.h"

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>
#include <vector>

struct PieceTypeDefine {
  PieceType pieceType = PieceType::ZMaxx;      // the type this record describes
  bool isNormal = true;                        // eligible for random selection
  ::EnvType EnvType = ::EnvType::Mine;         // environment; for a transition, the one it leads into
  ::EnvType LastEnvType = ::EnvType::Mine;     // for a transition, the one it leaves
  bool IsSquare = false;                       // a square corner: raw polyline path, no spline
  bool IsTurnLeft = false;                     // a left corner
  bool IsTurnRight = false;                    // a right corner
  bool IsJunction = false;                     // a fork with a main and an alternate exit
  bool IsSlope = false;                        // a slope
  TrackPieceTypeCategory TrackCategory = TrackPieceTypeCategory::kTrackPieceCategoryNormal;
  PieceType AfterJunctionPiece = PieceType::ZMaxx;       // laid on both exits of a junction
  PieceType CompoundPieceMiddleType = PieceType::ZMaxx;  // compound start: the middle type
  PieceType CompoundPieceEndType = PieceType::ZMaxx;     // compound start: the end type
  int CompoundPieceMinMiddleCount = 0;                   // fewest middle pieces
  int CompoundPieceMaxMiddleCount = 0;                   // most middle pieces, inclusive
  std::optional<std::vector<PieceType>> PrePieces;       // forced in front of this type
  std::optional<std::vector<PieceType>> PostPieces;      // forced after this type
  int probability = 1;                                   // selection weight

  // The record as a JSON object (members in field order).
  nlohmann::ordered_json ToJson() const;
  // Overwrites the fields present in the text; false (with the reasons) on a
  // text that is not an object or holds a value of the wrong kind.
  bool Load(const std::string& text, std::vector<std::string>* problems = nullptr);
  bool LoadJson(const nlohmann::json& object, std::vector<std::string>* problems = nullptr);
};
