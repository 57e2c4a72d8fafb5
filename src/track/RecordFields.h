// Reading the fields of the track's JSON records (environment records and
// piece type definitions): an absent field keeps its default, a field of
// the wrong kind is a problem named after its key.
#pragma once

#include "track/TrackTypes.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace track_records {

// Adds text to problems when the caller collects them.
void Problem(std::vector<std::string>* problems, const std::string& text);
bool ReadBool(const nlohmann::json& o, const char* key, bool& out, std::vector<std::string>* problems);
bool ReadInt(const nlohmann::json& o, const char* key, int& out, std::vector<std::string>* problems);
bool ReadEnv(const nlohmann::json& o, const char* key, EnvType& out, std::vector<std::string>* problems);
// The record's text parsed; a discarded value (with the problem said) when it is not JSON.
nlohmann::json Parse(const std::string& text, std::vector<std::string>* problems);

}  // namespace track_records
