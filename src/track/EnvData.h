// The catalogue's record for one environment: whether it turns, how long it
// lasts and which environments may follow it.
#pragma once

#include "engine/Event.h"
#include "track/TrackTypes.h"

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>
#include <vector>

struct EnvData {
  EnvType envType = EnvType::Mine;                   // the environment
  bool allowTurn = false;                            // corners and junctions may be chosen here
  int minLength = 0;                                 // run distance before a transition may come
  int maxLength = 0;                                 // run distance after which a transition is forced
  std::optional<std::vector<EnvType>> postEnvSets;   // environments a transition may lead to
  int MinDistanceBetweenTurns = 200;                 // spacing of corners
  int MaxDistanceBetweenTurns = 1000;                // a corner is forced after this
  int MinDistanceBetweenJunctions = 1000;            // a junction is forced after this
  engine::Event<> envTransition;                     // run when the game enters this environment; never stored

  EnvData() = default;
  EnvData(const EnvData&) = delete;
  EnvData& operator=(const EnvData&) = delete;

  nlohmann::ordered_json ToJson() const;
  // Overwrites the fields present in the text and keeps the others.
  bool Load(const std::string& text, std::vector<std::string>* problems = nullptr);
  bool LoadJson(const nlohmann::json& object, std::vector<std::string>* problems = nullptr);
  // Whether a transition from here may lead to env.
  bool LeadsTo(EnvType env) const;
};
