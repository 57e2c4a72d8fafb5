// The static track catalogue: one environment record per environment and one
// definition per piece type, loaded once at start-up from "Text/EnvData" and
// "Text/TrackPieceTypeData". It also decides the environment a run starts in.
//
// "Static" here means one catalogue per engine: the state lives in an engine
// service so that every test's engine starts from a clean catalogue.
#pragma once

#include "track/EnvData.h"
#include "track/PieceTypeDefine.h"

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class TrackDatas {
 public:
  static TrackDatas& Instance();

  std::optional<std::vector<std::unique_ptr<EnvData>>> envsList;   // environment records in file order
  std::optional<std::map<PieceType, PieceTypeDefine>> pieceDefinesMap;  // piece definitions
  EnvType firstEnvType = EnvType::Forest;   // environment of the next run's first piece
  bool FixEnvSetOrder = false;              // the first environment comes from a fixed list
  bool EnvSetRandom = false;                // the first environment is drawn from a list
  std::vector<int> EnvSetOrder;             // the fixed list
  std::optional<std::vector<int>> EnvRandomType;  // the list to draw from
  // Answers whether the player has completed the tutorial, from the profile.
  // Unset, the tutorial counts as completed: the tutorial's own triggers end
  // it, and a run laid with the tutorial piece but without them could never
  // leave it. Whoever brings those triggers sets this.
  std::function<bool()> isTutorialCompleted;

  // Loading (at application start).
  static void Load();
  static bool LoadEnvData();
  static bool LoadTrackPieceTypeData();
  // The file formats, shared with the data check. False on a text that does
  // not hold the format; problems name what is wrong.
  static bool ParseEnvData(const std::string& text, std::vector<std::unique_ptr<EnvData>>& out,
                           std::vector<std::string>* problems);
  static bool ParseTrackPieceTypeData(const std::string& text, std::map<PieceType, PieceTypeDefine>& out,
                                      std::vector<std::string>* problems);

  // Look-ups; null when absent.
  static EnvData* FindEnvData(EnvType type);
  static EnvData* FindEnvData(int type);
  static const PieceTypeDefine* FindDefineByType(PieceType type);

  // The first environment of the next run (computes and stores it).
  static EnvType CalcFirstEnvType();
  static void SetCalcFirstEnvType(EnvType env);
  static void SetEnvSetOrder(const std::vector<EnvType>& envs);
  static void SetRandomEnvSet(const std::vector<EnvType>& envs);
  static bool TutorialCompleted();

  // Called by the track at each restart; the catalogue's content does not change.
  static void Restart();

  // Authoring: the reference content, and writing it back as resource files.
  static void SetDefaultEnvData();
  static void SetDefaultTrackPieceTypeData();
  static bool SaveEnvData();
  static bool SaveTrackPieceTypeData();
  static std::string EnvDataText();            // the "Text/EnvData" file for the current records
  static std::string TrackPieceTypeDataText();  // the "Text/TrackPieceTypeData" file

 private:
  void RebuildLookup();
  std::array<const PieceTypeDefine*, kPieceTypeCount> lookup_{};  // FindDefineByType runs 57 times per choice
};
