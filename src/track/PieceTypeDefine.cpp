/*
 * Turns one piece type's record into JSON and back. Enumerations travel as integers, and a number
 * read back is checked for validity before it becomes an enumeration, so a rejected one leaves its
 * field as it was. Reading goes from Load through Parse to LoadJson, which visits every field even
 * after one has failed, so a single pass collects all the problems. A record whose load returns
 * false can therefore be partly updated.
 */
#include "track/PieceTypeDefine.h"

#include "track/RecordFields.h"

#include <nlohmann/json.hpp>

using namespace track_records;

namespace {

// v starts as the field's current value because ReadInt leaves it alone when the key is absent;
// that value then passes through the same check as one that was read.
bool ReadType(const nlohmann::json& o, const char* key, PieceType& out, std::vector<std::string>* problems) {
  int v = ToInt(out);
  if (!ReadInt(o, key, v, problems)) return false;
  if (!IsValidPieceTypeValue(v)) {
    Problem(problems, std::string(key) + " is not a piece type value");
    return false;
  }
  out = PieceTypeAt(v);
  return true;
}

// An absent key and a null both leave the optional as it was, while [] gives a list that is
// present but empty.
bool ReadTypeList(const nlohmann::json& o, const char* key, std::optional<std::vector<PieceType>>& out,
                  std::vector<std::string>* problems) {
  auto it = o.find(key);
  if (it == o.end() || it->is_null()) return true;
  if (!it->is_array()) {
    Problem(problems, std::string(key) + " is not a list");
    return false;
  }
  // Built aside and moved into out only at the end, so a list whose last element is bad changes
  // nothing.
  std::vector<PieceType> list;
  for (const auto& v : *it) {
    // The kind is tested first because get<int>() throws on a string or another value that is not
    // a number.
    if (!v.is_number_integer() || !IsValidPieceTypeValue(v.get<int>())) {
      Problem(problems, std::string(key) + " holds a value that is not a piece type");
      return false;
    }
    list.push_back(PieceTypeAt(v.get<int>()));
  }
  out = std::move(list);
  return true;
}

nlohmann::ordered_json TypeList(const std::vector<PieceType>& list) {
  nlohmann::ordered_json a = nlohmann::ordered_json::array();
  for (PieceType t : list) a.push_back(ToInt(t));
  return a;
}

}  // namespace

nlohmann::ordered_json PieceTypeDefine::ToJson() const {
  nlohmann::ordered_json o;
  o["pieceType"] = ToInt(pieceType);
  o["isNormal"] = isNormal;
  o["EnvType"] = ToInt(EnvType);
  o["LastEnvType"] = ToInt(LastEnvType);
  o["IsSquare"] = IsSquare;
  o["IsTurnLeft"] = IsTurnLeft;
  o["IsTurnRight"] = IsTurnRight;
  o["IsJunction"] = IsJunction;
  o["IsSlope"] = IsSlope;
  o["TrackCategory"] = ToInt(TrackCategory);
  o["AfterJunctionPiece"] = ToInt(AfterJunctionPiece);
  o["CompoundPieceMiddleType"] = ToInt(CompoundPieceMiddleType);
  o["CompoundPieceEndType"] = ToInt(CompoundPieceEndType);
  o["CompoundPieceMinMiddleCount"] = CompoundPieceMinMiddleCount;
  o["CompoundPieceMaxMiddleCount"] = CompoundPieceMaxMiddleCount;
  // A list that is not set is left out altogether and an empty one is written as [], so reading
  // into a fresh record restores the same difference.
  if (PrePieces) o["PrePieces"] = TypeList(*PrePieces);
  if (PostPieces) o["PostPieces"] = TypeList(*PostPieces);
  o["probability"] = probability;
  return o;
}

bool PieceTypeDefine::Load(const std::string& text, std::vector<std::string>* problems) {
  nlohmann::json doc = Parse(text, problems);
  // Parse has already reported text that is not JSON; stopping here keeps LoadJson from adding a
  // second message for it.
  return !doc.is_discarded() && LoadJson(doc, problems);
}

bool PieceTypeDefine::LoadJson(const nlohmann::json& o, std::vector<std::string>* problems) {
  if (!o.is_object()) {
    Problem(problems, "is not a JSON object");
    return false;
  }
  bool ok = ReadType(o, "pieceType", pieceType, problems);
  // &= instead of && makes the reader run even when ok is already false, so later fields are still
  // loaded and reported.
  ok &= ReadBool(o, "isNormal", isNormal, problems);
  ok &= ReadEnv(o, "EnvType", EnvType, problems);
  ok &= ReadEnv(o, "LastEnvType", LastEnvType, problems);
  ok &= ReadBool(o, "IsSquare", IsSquare, problems);
  ok &= ReadBool(o, "IsTurnLeft", IsTurnLeft, problems);
  ok &= ReadBool(o, "IsTurnRight", IsTurnRight, problems);
  ok &= ReadBool(o, "IsJunction", IsJunction, problems);
  ok &= ReadBool(o, "IsSlope", IsSlope, problems);
  // The category goes through a plain int so that it can be checked before the cast; on failure
  // TrackCategory keeps its value.
  int category = ToInt(TrackCategory);
  if (ReadInt(o, "TrackCategory", category, problems)) {
    if (IsValidCategoryValue(category)) {
      TrackCategory = static_cast<TrackPieceTypeCategory>(category);
    } else {
      Problem(problems, "TrackCategory is not a category value");
      ok = false;
    }
  } else {
    ok = false;
  }
  ok &= ReadType(o, "AfterJunctionPiece", AfterJunctionPiece, problems);
  ok &= ReadType(o, "CompoundPieceMiddleType", CompoundPieceMiddleType, problems);
  ok &= ReadType(o, "CompoundPieceEndType", CompoundPieceEndType, problems);
  ok &= ReadInt(o, "CompoundPieceMinMiddleCount", CompoundPieceMinMiddleCount, problems);
  ok &= ReadInt(o, "CompoundPieceMaxMiddleCount", CompoundPieceMaxMiddleCount, problems);
  ok &= ReadTypeList(o, "PrePieces", PrePieces, problems);
  ok &= ReadTypeList(o, "PostPieces", PostPieces, problems);
  ok &= ReadInt(o, "probability", probability, problems);
  return ok;
}
