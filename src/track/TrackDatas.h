// STAND-IN until the track catalogue lands: the choice of the environment a
// run starts in (always the forest here).
#pragma once

#include "track/TrackTypes.h"

class TrackDatas {
 public:
  static TrackDatas& Instance();

  EnvType firstEnvType = EnvType::Forest;  // environment of the next run's first piece

  // Computes, stores and returns the first environment of the next run.
  static EnvType CalcFirstEnvType() { return Instance().firstEnvType; }
};
