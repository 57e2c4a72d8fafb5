// How each environment looks: colours, material names and what a gap is
// called. Material names are "<Env><Part>"; every one has a "_fadeout" twin
// that pieces use until they come near the camera.
#pragma once

#include "engine/Renderer.h"
#include "track/TrackTypes.h"

#include <string>
#include <vector>

struct TrackStyle {
  EnvType env = EnvType::Forest;
  std::string prefix;        // material name prefix
  std::string fallName;      // name of the trigger below a gap
  engine::Color ground, lane, verge, obstacle, beam, train, trainTrim, wall, hazard, scenery, foliage, accent, water;
  bool rails = false;        // mine-cart rails along each lane

  std::string Material(const char* part) const { return prefix + part; }
};

// The parts every style has a material for.
inline constexpr const char* kTrackMaterialParts[] = {"Ground",  "Lane",    "Verge",   "Obstacle", "Train",
                                                     "Hazard",  "Scenery", "Foliage", "Marker",   "Water"};

const TrackStyle& StyleFor(EnvType env);

// Creates the opaque materials of every style and their fading twins.
void RegisterTrackMaterials(engine::MaterialLibrary& library, std::vector<engine::Material*>& opaque,
                            std::vector<engine::Material*>& fading);
