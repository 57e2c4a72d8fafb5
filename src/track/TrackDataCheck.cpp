/*
 * Checks the track's authored data and gathers faults as lines of text instead of stopping at the
 * first. Three checks each read one text on their own. The fourth builds the track scene in an
 * engine of its own, runs every variant through the passability solver, then walks the catalogue
 * to find which piece types a run can meet and reports those that have no variant. Its summary
 * lines go to a separate report, so counts are not mistaken for faults.
 */
#include "track/TrackDataCheck.h"

#include "app/DataCheck.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "track/PassabilitySolver.h"
#include "track/PieceAuthoring.h"
#include "track/TrackDatas.h"
#include "track/TrackPiece.h"
#include "track/TrackPieceController.h"
#include "track/TrackSetup.h"

#include <map>
#include <set>

namespace {

// Parser complaints land in the same list. Only an unreadable outer array ends the check early;
// faulty records are still compared with each other, so one run can show both kinds of problem.
void CheckEnvData(const std::string& text, std::vector<std::string>& problems) {
  std::vector<std::unique_ptr<EnvData>> list;
  if (!TrackDatas::ParseEnvData(text, list, &problems)) return;
  std::set<EnvType> seen;
  for (const auto& e : list) {
    if (e->envType == EnvType::None) problems.push_back("a record has the environment None");
    if (!seen.insert(e->envType).second) problems.push_back(std::string(EnvTypeName(e->envType)) + " is given twice");
    if (e->maxLength < e->minLength)
      problems.push_back(std::string(EnvTypeName(e->envType)) + " has maxLength below minLength");
  }
  // Each of the four environments needs a record, because FindEnvData returns null for one without
  // it and the reachability walk then finds nothing there.
  for (EnvType env : {EnvType::Mine, EnvType::Rock, EnvType::Forest, EnvType::Snow})
    if (!seen.count(env)) problems.push_back(std::string("no record for ") + EnvTypeName(env));
}

void CheckPieceTypeData(const std::string& text, std::vector<std::string>& problems) {
  std::map<PieceType, PieceTypeDefine> map;
  if (!TrackDatas::ParseTrackPieceTypeData(text, map, &problems)) return;
  for (auto& [type, d] : map) {
    // The key and the record both carry the type. The lookup goes by the key, so a record naming
    // another type would be found under the wrong one.
    if (d.pieceType != type)
      problems.push_back(std::string(PieceTypeName(type)) + " describes " + PieceTypeName(d.pieceType));
    // ZMaxx in this field means that no following piece was set.
    if (d.IsJunction && d.AfterJunctionPiece == PieceType::ZMaxx)
      problems.push_back(std::string(PieceTypeName(type)) + " is a junction without an AfterJunctionPiece");
  }
}

void CheckPieceFile(const std::string& text, std::vector<std::string>& problems) {
  PieceFileResult r;
  ParsePieceFile(text, "", r);
  // The check prefixes the resource's name itself.
  for (std::string& p : r.problems) problems.push_back(p.rfind(": ", 0) == 0 ? p.substr(2) : p);
}

// Types a run can meet with this catalogue and these start-up settings.
std::set<PieceType> ReachableTypes(std::vector<std::string>& notes) {
  std::set<PieceType> types;
  std::set<EnvType> envs;
  std::vector<EnvType> todo;
  // Inserting into the set decides whether an environment is queued, so each is expanded once and
  // the walk ends even when transitions form a ring.
  auto addEnv = [&](EnvType e) {
    if (e != EnvType::None && envs.insert(e).second) todo.push_back(e);
  };
  TrackDatas& cat = TrackDatas::Instance();
  addEnv(cat.firstEnvType);
  if (const PieceTypeDefine* t = TrackDatas::FindDefineByType(PieceType::Tutorial)) {
    addEnv(t->EnvType);
    types.insert(PieceType::Tutorial);
  }
  if (cat.EnvRandomType)
    for (int e : *cat.EnvRandomType)
      if (IsValidEnvTypeValue(e)) addEnv(static_cast<EnvType>(e));
  for (int e : cat.EnvSetOrder)
    if (IsValidEnvTypeValue(e)) addEnv(static_cast<EnvType>(e));
  // Copied before the walk adds environments reached through transitions, since an intro counts
  // only where a run may begin.
  std::set<EnvType> starts = envs;
  while (!todo.empty()) {
    EnvType env = todo.back();
    todo.pop_back();
    const EnvData* ed = TrackDatas::FindEnvData(env);
    if (!ed) continue;
    for (int i = 0; i < kPieceTypeScanEnd; ++i) {
      const PieceTypeDefine* d = TrackDatas::FindDefineByType(PieceTypeAt(i));
      if (!d) continue;
      bool transition = d->TrackCategory == TrackPieceTypeCategory::kTrackPieceCategoryEnvironmentEndToStart;
      bool jet = d->TrackCategory == TrackPieceTypeCategory::kTrackPieceCategoryJetpack ||
                 d->TrackCategory == TrackPieceTypeCategory::kTrackPieceCategoryJetpackLanding;
      bool intro = d->TrackCategory == TrackPieceTypeCategory::kTrackPieceCategoryIntro;
      // Jetpack and intro types are tested before the isNormal filter: the default catalogue marks
      // them as not normal, and the filter would drop them.
      if (jet && d->EnvType == env) types.insert(PieceTypeAt(i));
      if (intro && d->EnvType == env && starts.count(env)) types.insert(PieceTypeAt(i));
      if (!d->isNormal) continue;
      if (transition) {
        // A transition is matched by the environment it leaves. In the default catalogue, a Mine
        // to Rock piece has LastEnvType Mine and EnvType Rock, so it is found while expanding Mine
        // and queues Rock.
        if (d->LastEnvType == env && ed->LeadsTo(d->EnvType)) {
          types.insert(PieceTypeAt(i));
          addEnv(d->EnvType);
        }
        continue;
      }
      if (d->EnvType != env) continue;
      bool turns = d->IsTurnLeft || d->IsTurnRight || d->IsJunction;
      if (turns && !ed->allowTurn) continue;  // the turn limits are on in the scene
      types.insert(PieceTypeAt(i));
      if (d->IsJunction && d->AfterJunctionPiece != PieceType::ZMaxx) types.insert(d->AfterJunctionPiece);
    }
  }
  std::string list;
  for (EnvType e : envs) list += std::string(list.empty() ? "" : ", ") + EnvTypeName(e);
  notes.push_back("Track: environments a run can reach: " + list);
  return types;
}

void CheckAllPieces(const engine::Resources& resources, std::vector<std::string>& problems,
                    std::vector<std::string>& report) {
  engine::Engine engine({resources.root(), "", 1});
  engine::Log::SetPrinting(false);
  TrackSetupResult setup = BuildTrackScene(engine, false);
  engine::Log::SetPrinting(true);
  (void)setup;  // file problems are reported per file

  PassabilitySolver solver;
  std::map<PieceType, int> counts;
  int passable = 0, layouts = 0;
  std::set<std::string> names;
  TrackPieceController& chooser = TrackPieceController::Instance();
  for (int i = 0; i < kPieceTypeCount; ++i) {
    for (TrackPiece* piece : chooser.trackPieces[static_cast<size_t>(i)]) {
      const std::string& name = piece->gameObject()->name();
      // Problems are reported under the piece's name, so a shared name would leave unclear which
      // variant is meant.
      if (!names.insert(name).second) problems.push_back("two variants are named " + name);
      ++counts[piece->pieceType];
      SolverResult r = solver.Check(*piece);
      // Layouts are added for failing variants too; the solver's messages are passed on only when
      // the variant is not passable.
      layouts += r.layouts;
      if (r.passable)
        ++passable;
      else
        for (const std::string& p : r.problems) problems.push_back(name + ": " + p);
      if (piece->CheckPoints.empty() && piece->points.empty())
        problems.push_back(name + ": has no checkpoint for a revive");
    }
  }
  std::vector<std::string> notes;
  std::set<PieceType> reachable = ReachableTypes(notes);
  // Counts gets a key only when a variant was seen, so a missing key means there is none.
  for (PieceType t : reachable)
    if (!counts.count(t)) problems.push_back(std::string("no variant for ") + PieceTypeName(t) + ", which a run can reach");
  for (const std::string& n : notes) report.push_back(n);
  for (EnvType env : {EnvType::Forest, EnvType::Mine, EnvType::Rock, EnvType::Snow}) {
    std::string line = std::string("Track: ") + EnvTypeName(env) + ":";
    int total = 0;
    for (auto& [type, n] : counts) {
      // A transition is listed with the environment it leaves, where it is chosen.
      if (ShapeOfType(type).lastEnv != env) continue;
      // Builds a line such as "Track: Mine: A 3, B 2 (5 variants)". The last comma is removed
      // afterwards; with no variants the line ends in its colon and nothing is removed.
      line += std::string(" ") + PieceTypeName(type) + " " + std::to_string(n) + ",";
      total += n;
    }
    if (!line.empty() && line.back() == ',') line.pop_back();
    report.push_back(line + " (" + std::to_string(total) + " variants)");
  }
  int total = 0;
  // Sums over all types, including one whose lastEnv is none of the four listed environments and
  // which therefore appears in no line above.
  for (auto& [type, n] : counts) total += n;
  report.push_back("Track: " + std::to_string(passable) + " of " + std::to_string(total) +
                   " variants proved passable at speeds 120 to 230 (" + std::to_string(layouts) +
                   " randomized layouts examined)");
}

}  // namespace

// The first three handlers receive one text each, while the last receives the resources, because
// it judges the catalogue and all the pieces together.
void RegisterTrackDataChecks(app::DataCheck& check) {
  check.Register("Text/EnvData", CheckEnvData);
  check.Register("Text/TrackPieceTypeData", CheckPieceTypeData);
  check.Register("Tracks/", CheckPieceFile);
  check.RegisterWhole("Track pieces", CheckAllPieces);
}
