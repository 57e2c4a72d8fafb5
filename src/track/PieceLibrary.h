// Builds piece variants into the scene: every variant once, parked, at
// start-up. Reads every piece file under "Tracks/", on other threads when
// asked ahead.
#pragma once

#include "track/PieceBlueprint.h"

#include <string>
#include <vector>

namespace engine {
class Engine;
class Resources;
class Transform;
}  // namespace engine

class TrackPiece;

class PieceLibrary {
 public:
  struct Result {
    int files = 0;
    std::vector<TrackPiece*> pieces;
    std::vector<std::string> problems;
  };

  // Every piece file's blueprints, in file and entry order.
  static void ReadAll(const engine::Resources& resources, std::vector<PieceBlueprint>& blueprints,
                      std::vector<std::string>& problems, int* files = nullptr);
  // Starts reading and parsing every piece file on other threads while the
  // caller does other start-up work; this engine's next BuildAll takes
  // the result (the same blueprints and problems, in the same order).
  static void ReadAhead(engine::Engine& engine);
  // Builds one variant under parent, creates it (registers it with the
  // chooser) and parks it.
  static TrackPiece* Build(engine::Engine& engine, const PieceBlueprint& blueprint, engine::Transform* parent);
  // Reads and builds every variant.
  static Result BuildAll(engine::Engine& engine, engine::Transform* parent);
};
