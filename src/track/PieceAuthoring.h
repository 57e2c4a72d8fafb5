// Piece variant files ("Tracks/<Env>/<Group>"): a JSON object whose "pieces"
// list holds one entry per authored variant. An entry names its type (or
// several types, one variant each), its length or turn shape, its selection
// window and weight, and its content: lane rows of obstacles and coins,
// randomized groups, power-up slots, checkpoints, and optionally explicit
// scene objects. This module parses the files and expands the compact rows
// into full object trees with the environment's look (ground, rails, walls,
// scenery), colliders with the tags and layers the runner's contact rules
// read, and the track's components.
//
// Row tokens, one per lane (left, middle, right), separated by spaces:
//   .  nothing          J  jump barrier      R  roll barrier (overhead beam)
//   Tn train of n cars  C  low cart (jump)   W  wall
//   Gn gap n long       F  fire (jump)
// Coin rows use "o" for a coin.
//
// Moving things and pickups, one item each:
//   {"z": 180, "train": "vertical", "lane": 0, "cars": 3, "speed": 1.2, "willStop": true, "stopDistance": 100}
//     a train coming head-on along a lane; it meets the runner at z (or
//     stops there, stopDistance before the runner gets to it)
//   {"z": 190, "train": "acrossLTR" | "acrossRTL", "blocks": 1, "cars": 3, "speed": 0.8}
//     a train crossing from the left (right); with "blocks" 1 or 2 it stops
//     over that many lanes from its side, without it passes before the runner
//   {"z": 60, "slide": "o . o", "to": 140, "speed": 0.5}  coin rows sliding in
//   {"z": 230, "pickup": "flypack", "lane": 0}             a pickup lying in a lane
// Moving trains cannot sit inside randomized groups.
#pragma once

#include "track/PieceBlueprint.h"

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <vector>

struct PieceFileResult {
  std::vector<PieceBlueprint> pieces;
  std::vector<std::string> problems;  // each names the file and the piece
};

void ParsePieceFile(const std::string& text, const std::string& fileName, PieceFileResult& out);

// One explicit scene object (and its children) in the file's object form.
bool ParseNodeBlueprint(const nlohmann::json& j, NodeBlueprint& out, std::vector<std::string>& problems);

// What a type's name says about its shape and environment, independent of
// the loaded catalogue (the shape belongs to the type, not to the data).
struct PieceTypeShape {
  EnvType env = EnvType::Forest;      // where it runs (for a transition, the one it leads into)
  EnvType lastEnv = EnvType::Forest;  // for a transition, the one it leaves
  bool turnLeft = false, turnRight = false, junction = false, square = false, slope = false, transition = false;
};
PieceTypeShape ShapeOfType(PieceType type);

// Lane geometry shared with the solver.
inline constexpr float kLaneSpacing = 20.0f;
inline constexpr float kTrackHalfWidth = 30.0f;
