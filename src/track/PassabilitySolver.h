// Proves that a piece variant can be run through: for every way its
// randomizers, mirrors and lane selectors can lay it, and at every speed of
// the speed curve, a runner entering on the ground in any lane can reach the
// end of the piece on the ground in some lane, by running, changing lanes,
// jumping or rolling. Because every piece starts from any lane and ends on
// the ground, any two pieces can follow each other.
//
// The solver walks the piece's own path in small steps of equal time and
// tracks the runner's lateral state (a lane or a lane change in progress)
// and vertical state (on the ground, a phase of a jump or of a roll) as bit
// sets, backwards from the goal. Obstacles are the piece's colliders,
// classified by the runner's contact rules: solid colliders off the Default
// layer and the fall and fire triggers kill; the Default layer's solid
// colliders are ground. Randomized groups are handled as "whatever the group
// turns out to be, some way through exists", the runner seeing each group
// from the end of the previous one.
#pragma once

#include <string>
#include <vector>

class TrackPiece;

// The runner the solver assumes; conservative figures from the runner's rules.
struct RunnerEnvelope {
  float halfWidth = 4.0f;            // sideways half size of the body
  float halfDepth = 3.0f;            // forward half size
  float standHeight = 14.0f;         // head above the feet, running or jumping
  float rollHeight = 6.0f;           // while rolling (the squeezed body reaches 6)
  float jumpHeight = 20.0f;          // apex of a jump
  float gravity = 200.0f;            // units per second squared
  float rollSeconds = 0.5f;          // the shortest roll the runner plays
  float laneChangeDistance = 30.0f;  // forward travel for one whole lane
  float clearance = 0.5f;            // feet must clear an obstacle's top by this
};

struct SolverResult {
  bool passable = true;
  std::vector<std::string> problems;  // why not, one line each
  int groups = 0;                     // randomized groups that change the obstacles
  int layouts = 0;                    // alternatives examined over all groups
};

class PassabilitySolver {
 public:
  explicit PassabilitySolver(RunnerEnvelope envelope = {},
                             std::vector<float> speeds = {120.0f, 150.0f, 175.0f, 200.0f, 230.0f});

  SolverResult Check(const TrackPiece& piece) const;
  const std::vector<float>& speeds() const { return speeds_; }
  const RunnerEnvelope& envelope() const { return envelope_; }

 private:
  RunnerEnvelope envelope_;
  std::vector<float> speeds_;
};
