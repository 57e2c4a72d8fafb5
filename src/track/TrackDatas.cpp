/*
 * Holds the environment records and the piece type definitions that the rest of the track code
 * looks up, and decides which environment a run starts in. Both catalogues are JSON whose entries
 * are strings, each holding a record that is parsed in turn. The data lives in one service of the
 * current engine, which the static functions fetch through Instance. Definitions are owned by a
 * map, and a table of pointers into it serves the lookups, so it has to be rebuilt whenever the
 * map is cleared or refilled. Defaults can be built in code, and both catalogues can be written
 * back as text.
 */
#include "track/TrackDatas.h"

#include "engine/Engine.h"
#include "engine/FileUtil.h"
#include "engine/Log.h"

#include <nlohmann/json.hpp>

#include <filesystem>

TrackDatas& TrackDatas::Instance() { return engine::Engine::Current().Service<TrackDatas>(); }

void TrackDatas::Load() {
  LoadEnvData();
  LoadTrackPieceTypeData();
}

// Returns true once the outer array is readable, even if single records have faults; those are
// told through problems, which may be null. Records are appended to out, so the caller clears it
// first.
bool TrackDatas::ParseEnvData(const std::string& text, std::vector<std::unique_ptr<EnvData>>& out,
                              std::vector<std::string>* problems) {
  // The last argument turns exceptions off, so malformed text comes back as a discarded value and
  // is handled by the test below.
  auto doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_array() || doc.empty()) {
    if (problems) problems->push_back("is not a non-empty JSON array");
    return false;
  }
  int index = 0;
  for (const auto& element : doc) {
    std::vector<std::string> local;
    auto record = std::make_unique<EnvData>();
    if (!element.is_string()) {
      local.push_back("is not a string holding a record");
    } else {
      record->Load(element.get<std::string>(), &local);
    }
    // The index counts from zero and advances for skipped elements too, so a fault in the second
    // entry reads "element 1 ..." whatever happened to the first.
    for (const std::string& p : local)
      if (problems) problems->push_back("element " + std::to_string(index) + " " + p);
    // A broken record is still kept with what could be read: the resource
    // is authored, and the data check is where its faults are reported.
    if (element.is_string()) out.push_back(std::move(record));
    ++index;
  }
  return true;
}

// An entry with an unknown name, a type already in out or a value that is not a string is skipped,
// and the others are still read. As with the environments, true says only that the outer object
// was usable.
bool TrackDatas::ParseTrackPieceTypeData(const std::string& text, std::map<PieceType, PieceTypeDefine>& out,
                                         std::vector<std::string>* problems) {
  auto doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object() || doc.empty()) {
    if (problems) problems->push_back("is not a non-empty JSON object");
    return false;
  }
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    PieceType type;
    if (!PieceTypeFromName(it.key(), type)) {
      if (problems) problems->push_back("\"" + it.key() + "\" is not a piece type");
      continue;
    }
    // The definition already held for a type stays and the later one is dropped.
    if (out.count(type)) {
      if (problems) problems->push_back("\"" + it.key() + "\" is given twice");
      continue;
    }
    if (!it.value().is_string()) {
      if (problems) problems->push_back("\"" + it.key() + "\" is not a string holding a record");
      continue;
    }
    PieceTypeDefine define;
    std::vector<std::string> local;
    define.Load(it.value().get<std::string>(), &local);
    for (const std::string& p : local)
      if (problems) problems->push_back("\"" + it.key() + "\" " + p);
    out.emplace(type, std::move(define));
  }
  return true;
}

bool TrackDatas::LoadEnvData() {
  TrackDatas& self = Instance();
  if (!self.envsList) self.envsList.emplace();
  // Cleared before the text is read, so a failed load leaves an empty list and not the records of
  // an earlier one.
  self.envsList->clear();
  auto text = engine::Engine::Current().resources().LoadText("Text/EnvData");
  if (!text || text->empty()) return false;
  return ParseEnvData(*text, *self.envsList, nullptr);
}

bool TrackDatas::LoadTrackPieceTypeData() {
  TrackDatas& self = Instance();
  if (!self.pieceDefinesMap) self.pieceDefinesMap.emplace();
  self.pieceDefinesMap->clear();
  auto text = engine::Engine::Current().resources().LoadText("Text/TrackPieceTypeData");
  bool ok = text && !text->empty() && ParseTrackPieceTypeData(*text, *self.pieceDefinesMap, nullptr);
  // Runs on failure as well: clearing the map has destroyed the definitions the table pointed to,
  // and the rebuild replaces those pointers with null.
  self.RebuildLookup();
  return ok;
}

// The pointers stay valid while entries are added, since a std::map does not move its nodes, but
// clearing the map invalidates them. Types without a definition stay null.
void TrackDatas::RebuildLookup() {
  lookup_.fill(nullptr);
  if (!pieceDefinesMap) return;
  for (auto& [type, define] : *pieceDefinesMap)
    if (IsValidPieceTypeValue(ToInt(type))) lookup_[static_cast<size_t>(ToInt(type))] = &define;
}

// Returns the first record for the environment, or null if there is none or nothing was loaded.
// The list keeps ownership, so the pointer must not be held across a reload or SetDefaultEnvData.
EnvData* TrackDatas::FindEnvData(EnvType type) {
  TrackDatas& self = Instance();
  if (!self.envsList) return nullptr;
  for (auto& record : *self.envsList)
    if (record->envType == type) return record.get();
  return nullptr;
}

EnvData* TrackDatas::FindEnvData(int type) {
  // Checks the number before the cast, so raw values from authored lists can be passed in
  // directly.
  if (!IsValidEnvTypeValue(type)) return nullptr;
  return FindEnvData(static_cast<EnvType>(type));
}

// Reads the table instead of searching the map. The range check guards the array index, and null
// means that the type is out of range or has no definition.
const PieceTypeDefine* TrackDatas::FindDefineByType(PieceType type) {
  int i = ToInt(type);
  if (!IsValidPieceTypeValue(i)) return nullptr;
  return Instance().lookup_[static_cast<size_t>(i)];
}

bool TrackDatas::TutorialCompleted() {
  TrackDatas& self = Instance();
  // With no callback installed the tutorial counts as completed, so CalcFirstEnvType goes on to
  // the order settings.
  return self.isTutorialCompleted ? self.isTutorialCompleted() : true;
}

// The sources are tried in a fixed order: an uncompleted tutorial, then the fixed order, then the
// random list. When the chosen source gives nothing usable, or none applies, firstEnvType keeps
// its value. The result is stored as well as returned, and the random case can differ from call to
// call.
EnvType TrackDatas::CalcFirstEnvType() {
  TrackDatas& self = Instance();
  if (!TutorialCompleted()) {
    if (const PieceTypeDefine* tutorial = FindDefineByType(PieceType::Tutorial)) {
      self.firstEnvType = tutorial->EnvType;
    } else {
      engine::Log::Error("The catalogue has no Tutorial definition; the first environment stays " +
                         std::string(EnvTypeName(self.firstEnvType)) + ".");
    }
  } else if (self.FixEnvSetOrder) {
    if (self.EnvSetOrder.empty() || !IsValidEnvTypeValue(self.EnvSetOrder.front())) {
      engine::Log::Warning("The fixed environment order is empty; the first environment stays " +
                           std::string(EnvTypeName(self.firstEnvType)) + ".");
    } else {
      self.firstEnvType = static_cast<EnvType>(self.EnvSetOrder.front());
    }
  } else if (self.EnvSetRandom) {
    if (!self.EnvRandomType || self.EnvRandomType->empty()) {
      engine::Log::Warning("The random environment list is empty; the first environment stays " +
                           std::string(EnvTypeName(self.firstEnvType)) + ".");
    } else {
      const auto& list = *self.EnvRandomType;
      // The list's size is passed as the upper bound, so the index relies on Range excluding it:
      // three entries give 0, 1 or 2.
      int v = list[static_cast<size_t>(engine::Engine::Current().random().Range(0, static_cast<int>(list.size())))];
      if (IsValidEnvTypeValue(v))
        self.firstEnvType = static_cast<EnvType>(v);
      else
        engine::Log::Warning("The random environment list holds " + std::to_string(v) + ", which is no environment.");
    }
  }
  return self.firstEnvType;
}

// The value lasts only until CalcFirstEnvType finds another. It survives that call if the tutorial
// is completed and neither the fixed nor the random mode is on.
void TrackDatas::SetCalcFirstEnvType(EnvType env) { Instance().firstEnvType = env; }

// Turns the random mode off, so that one mode is active at a time. An empty list still selects the
// fixed mode, and CalcFirstEnvType then warns and keeps the current environment.
void TrackDatas::SetEnvSetOrder(const std::vector<EnvType>& envs) {
  TrackDatas& self = Instance();
  self.FixEnvSetOrder = true;
  self.EnvSetRandom = false;
  self.EnvSetOrder.clear();
  for (EnvType e : envs) self.EnvSetOrder.push_back(ToInt(e));
}

void TrackDatas::SetRandomEnvSet(const std::vector<EnvType>& envs) {
  TrackDatas& self = Instance();
  // Must be cleared, because CalcFirstEnvType tests the fixed order first and would not reach the
  // random list.
  self.FixEnvSetOrder = false;
  self.EnvSetRandom = true;
  self.EnvRandomType.emplace();
  for (EnvType e : envs) self.EnvRandomType->push_back(ToInt(e));
}

void TrackDatas::Restart() {}

void TrackDatas::SetDefaultEnvData() {
  engine::Log::Info("SetDefaultEnvData");
  TrackDatas& self = Instance();
  if (!self.envsList) self.envsList.emplace();
  self.envsList->clear();
  struct Row {
    EnvType env;
    bool turn;
    EnvType next;
  };
  // Each environment leads to one other: Mine to Rock, Rock to Forest and Forest back to Mine,
  // while Snow leads into Mine. Turns are allowed in Forest and Snow only.
  const Row rows[] = {{EnvType::Mine, false, EnvType::Rock},
                      {EnvType::Rock, false, EnvType::Forest},
                      {EnvType::Forest, true, EnvType::Mine},
                      {EnvType::Snow, true, EnvType::Mine}};
  for (const Row& r : rows) {
    auto e = std::make_unique<EnvData>();
    e->envType = r.env;
    e->allowTurn = r.turn;
    e->minLength = 20000;
    e->maxLength = 30000;
    e->postEnvSets = std::vector<EnvType>{r.next};
    e->MinDistanceBetweenTurns = 200;
    e->MaxDistanceBetweenTurns = 1000;
    e->MinDistanceBetweenJunctions = 1000;
    self.envsList->push_back(std::move(e));
  }
}

namespace {

// Block base of each environment in the enumeration (Forest, Mine, Rock, Snow).
int BlockBase(EnvType env) {
  // Blocks are eight types long, so Forest covers 4 to 11 and Mine starts at 12. The offsets 0 to
  // 7 added below depend on this layout; reordering the enumeration means changing these bases
  // too.
  switch (env) {
    case EnvType::Forest: return 4;
    case EnvType::Mine: return 12;
    case EnvType::Rock: return 20;
    case EnvType::Snow: return 28;
    case EnvType::None: return -1;
  }
  return -1;
}

}  // namespace

void TrackDatas::SetDefaultTrackPieceTypeData() {
  engine::Log::Info("SetDefaultTrackPieceTypeData");
  TrackDatas& self = Instance();
  if (!self.pieceDefinesMap) self.pieceDefinesMap.emplace();
  self.pieceDefinesMap->clear();
  // Entry and exit environment start out equal, and edit runs last so that it can override any
  // default. Adding a type again replaces its earlier definition.
  auto add = [&](PieceType type, EnvType env, auto&& edit) {
    PieceTypeDefine d;
    d.pieceType = type;
    d.EnvType = env;
    d.LastEnvType = env;
    edit(d);
    (*self.pieceDefinesMap)[type] = std::move(d);
  };
  auto intro = [](PieceTypeDefine& d) {
    d.isNormal = false;
    d.TrackCategory = TrackPieceTypeCategory::kTrackPieceCategoryIntro;
  };
  add(PieceType::ZForesetFlatIntro, EnvType::Forest, intro);
  add(PieceType::ZMineFlatIntro, EnvType::Mine, intro);
  add(PieceType::ZRockFlatIntro, EnvType::Rock, intro);
  add(PieceType::ZSnowFlatIntro, EnvType::Snow, intro);
  for (EnvType env : {EnvType::Forest, EnvType::Mine, EnvType::Rock, EnvType::Snow}) {
    // For Mine the base is 12: 12 is the straight piece, 13 the left turn, 14 the right turn and
    // 15 the junction, whose AfterJunctionPiece is 12 again. 16 to 18 repeat turns and junction as
    // square pieces, and 19 is the slope.
    int b = BlockBase(env);
    PieceType straight = PieceTypeAt(b);
    add(straight, env, [&](PieceTypeDefine& d) {
      if (env == EnvType::Forest) d.probability = 12;
    });
    add(PieceTypeAt(b + 1), env, [](PieceTypeDefine& d) { d.IsTurnLeft = true; });
    add(PieceTypeAt(b + 2), env, [](PieceTypeDefine& d) { d.IsTurnRight = true; });
    add(PieceTypeAt(b + 3), env, [&](PieceTypeDefine& d) {
      d.IsJunction = true;
      d.AfterJunctionPiece = straight;
    });
    add(PieceTypeAt(b + 4), env, [](PieceTypeDefine& d) {
      d.IsSquare = true;
      d.IsTurnLeft = true;
    });
    add(PieceTypeAt(b + 5), env, [](PieceTypeDefine& d) {
      d.IsSquare = true;
      d.IsTurnRight = true;
    });
    add(PieceTypeAt(b + 6), env, [&](PieceTypeDefine& d) {
      d.IsSquare = true;
      d.IsJunction = true;
      d.AfterJunctionPiece = straight;
    });
    add(PieceTypeAt(b + 7), env, [](PieceTypeDefine& d) { d.IsSlope = true; });
  }
  for (const EnvTransition& t : kEnvTransitions) {
    // Filed under the environment it enters; LastEnvType is then changed to the one it leaves,
    // which is how the reachability walk matches it.
    add(t.type, t.to, [&](PieceTypeDefine& d) {
      d.LastEnvType = t.from;
      d.TrackCategory = TrackPieceTypeCategory::kTrackPieceCategoryEnvironmentEndToStart;
    });
  }
  // Not normal, like the intro and jetpack types, which keeps it out of the walk over normal
  // pieces; that walk adds the tutorial by itself.
  add(PieceType::Tutorial, EnvType::Forest, [](PieceTypeDefine& d) { d.isNormal = false; });
  struct Jet {
    PieceType fly, land;
    EnvType env;
  };
  const Jet jets[] = {{PieceType::SnowJetpack, PieceType::SnowJetpackLanding, EnvType::Snow},
                      {PieceType::RockJetpack, PieceType::RockJetpackLanding, EnvType::Rock},
                      {PieceType::MineJetpack, PieceType::MineJetpackLanding, EnvType::Mine},
                      {PieceType::ForestJetpack, PieceType::ForestJetpackLanding, EnvType::Forest}};
  for (const Jet& j : jets) {
    add(j.fly, j.env, [](PieceTypeDefine& d) {
      d.isNormal = false;
      d.TrackCategory = TrackPieceTypeCategory::kTrackPieceCategoryJetpack;
    });
    add(j.land, j.env, [](PieceTypeDefine& d) {
      d.isNormal = false;
      d.TrackCategory = TrackPieceTypeCategory::kTrackPieceCategoryJetpackLanding;
    });
  }
  // The map was cleared and refilled above, so the old pointers are no longer usable.
  self.RebuildLookup();
}

std::string TrackDatas::EnvDataText() {
  TrackDatas& self = Instance();
  nlohmann::ordered_json a = nlohmann::ordered_json::array();
  // Each record is dumped to text and stored as a JSON string, not as a nested object, because
  // ParseEnvData accepts only string elements.
  if (self.envsList)
    for (const auto& e : *self.envsList) a.push_back(e->ToJson().dump());
  return a.dump(1, '\t') + "\n";
}

std::string TrackDatas::TrackPieceTypeDataText() {
  TrackDatas& self = Instance();
  // The ordered type keeps the order of insertion, here that of the enumeration. A plain json
  // object would sort the entries by name.
  nlohmann::ordered_json o = nlohmann::ordered_json::object();
  if (self.pieceDefinesMap)
    for (const auto& [type, define] : *self.pieceDefinesMap) o[PieceTypeName(type)] = define.ToJson().dump();
  return o.dump(1, '\t') + "\n";
}

namespace {

// Writes below Resources/Text of the data folder, matching the Text/ names the loaders ask for.
// Returns false when no data folder is set, the directory cannot be made or the write fails.
bool SaveUnderData(const std::string& file, const std::string& text) {
  const std::string& dataDir = engine::Engine::Current().options().dataDir;
  if (dataDir.empty()) {
    engine::Log::Warning("There is no data folder to write " + file + " into.");
    return false;
  }
  std::filesystem::path dir = std::filesystem::path(dataDir) / "Resources" / "Text";
  if (!engine::EnsureDirectory(dir.string())) return false;
  // The atomic write replaces an existing file, which is what deleting it first was for.
  return engine::WriteFileAtomic((dir / file).string(), text);
}

}  // namespace

bool TrackDatas::SaveEnvData() {
  TrackDatas& self = Instance();
  // An empty list is not saved: it would replace the file with an empty array, which ParseEnvData
  // rejects on the next load.
  if (!self.envsList || self.envsList->empty()) return false;
  return SaveUnderData("EnvData.txt", EnvDataText());
}

bool TrackDatas::SaveTrackPieceTypeData() {
  TrackDatas& self = Instance();
  // The same guard for the definitions, since the parser also refuses an empty object.
  if (!self.pieceDefinesMap || self.pieceDefinesMap->empty()) return false;
  return SaveUnderData("TrackPieceTypeData.txt", TrackPieceTypeDataText());
}
