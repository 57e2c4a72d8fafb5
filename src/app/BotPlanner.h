// The bot's foresight: a small model of the runner that follows the same
// rules frame by frame (a swipe registers on the frame after the finger goes
// down, one swipe per two frames; lane changes cover the same distance of
// track; jump and gravity as the runner's; a roll lasts its clip; a square
// turn's lane depends on when it is swiped and lands the runner on the exit
// leg), run over the corridor ahead, and a depth-first search over the
// swipes that keeps the runner alive the longest, trying "do nothing" first.
#pragma once

#include "app/BotCorridor.h"
#include "app/BotLookup.h"
#include "app/BotMemo.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace bot {

enum class Act : uint8_t { None = 0, Left, Right, Jump, Roll };
const char* ActName(Act a);

// Fixed figures of one plan.
struct Model {
  float dt = 1.0f / 60.0f;
  float speed = 120.0f;     // units per second now
  float speedGain = 0.0f;   // per second, the curve's ramp
  float jumpSpeed = 89.44f;
  float gravity = 200.0f;
  float laneLength = 30.0f;  // track covered by one lane change
  int rollFrames = 36;       // frames a roll keeps the runner low
  int lanes = 3;
  float spacing = 20.0f;
  bool canJump = true;  // false while riding the car
  // A worn helmet's powers (its higher jump is in jumpSpeed already).
  bool blink = false;           // a lane change is done in one frame
  float glideFallSpeed = 0.0f;  // the fall is held to this, 0 for none
  // The body, and what the bot keeps clear of it.
  float bodyRadius = 2.0f;
  float standHeight = 14.0f;
  float rollHeight = 6.0f;
  float marginS = 3.0f, marginU = 1.5f, marginH = 0.75f;
  // Seconds before a square corner's window in which the game holds a side
  // swipe for the turn instead of changing lane.
  float earlyTurn = 0.0f;
};

struct SimState {
  int k = 0;  // frames from now
  int leg = 0;
  float s = 0.0f;  // along the leg
  float u = 0.0f;  // right of the centre line
  bool changing = false;
  float uTo = 0.0f, du = 0.0f;  // the lane change's end and step per frame
  int laneTarget = 1;
  float y = 0.0f, vy = 0.0f;  // above the centre line
  bool grounded = true, jumping = false;
  int rollLeft = 0;  // frames the body stays low (it may stay a frame longer)
  int rollBusy = 0;  // frames until a new roll is surely taken (the old one may still be on)
  bool rollEnds = false;
  bool window = false;     // left and right mean "turn"
  bool committed = false;  // a square turn is swiped, not yet made
  int turnWay = 0;         // 0 left, 1 right
  int exitLane = 1;
  int forkWay = -1;  // the branch a fork drawn this frame sends the runner down (-1: the search has not said)
  bool dead = false;
  bool beyond = false;  // past the end of what is laid: as good as alive
  bool forked = false;  // a fork's branch was drawn in this state's past
};

// Which square turns the search may swipe: by timing (the lane the runner
// comes out in) and by way.
struct TurnRule {
  enum class Timing { Any, OnTime, Early, Late };
  Timing timing = Timing::Any;
  int way = -1;  // -1 either
};

struct Plan {
  std::vector<std::pair<int, Act>> actions;  // frame from now, swipe registered then
  int survived = 0;                          // frames the runner lives through
};

class Planner {
 public:
  // One frame of the model with a swipe (or none) registered in it; false
  // when the swipe does nothing useful in that state (the search skips it).
  static bool Step(const Corridor& c, const Model& m, const TurnRule& rule, SimState& s, Act a);
  // Frames survived under fixed swipes (frames from now).
  // A fork still to be drawn counts as survived: what follows depends on the draw.
  static int Simulate(const Corridor& c, const Model& m, SimState s, const std::vector<std::pair<int, Act>>& actions,
                      int horizon);
  // The same through the corridor's look-up tables (built from c).
  static int Simulate(const Corridor& c, const BoxLookup& lookup, const Model& m, SimState s,
                      const std::vector<std::pair<int, Act>>& actions, int horizon);
  // Whether this frame's movement reaches a fork's draw (whatever the lane:
  // the frame's swipe may still change it).
  static bool ReachesFork(const Corridor& c, const Model& m, const SimState& s);

  // The swipes that keep the runner alive longest, the first allowed at
  // firstAction and one every two frames after.
  // budget: states to expand at most; past it only "do nothing" is tried.
  Plan Search(const Corridor& c, const Model& m, const SimState& start, int horizon, int firstAction, const TurnRule& rule,
              int budget = 20000);
  int nodes() const { return nodes_; }  // states expanded by the last search
  // Makes room up front for searches of up to this many states, so that
  // none of them has to grow the planner's tables.
  void Reserve(int states);

  // The same search in pieces: Begin, then Continue until it says it is
  // done (each call expands about `states` more), then Result. The
  // corridor and model must outlive it unchanged.
  void Begin(const Corridor& c, const Model& m, const SimState& start, int horizon, int firstAction,
             const TurnRule& rule, int budget);
  bool Continue(int states);
  Plan Result() const;

 private:
  struct Entry {
    int16_t survived;
    Act best;
  };
  // A state whose swipes are being tried.
  struct Node {
    SimState s;
    uint64_t key = 0;
    bool decision = false, fork = false;
    int action = 0;  // index of the swipe being tried
    int way = 0;     // the fork branch being tried for it
    int r = 0;       // the worst over the branches so far
    bool valid = true;
    int best = -1;
    Act bestAct = Act::None;
    const Act* order = nullptr;  // the swipes in the order they are tried
  };
  // key: the state's, when it stops at a choice.
  int Descend(SimState& s, bool& decision, bool& fork, uint64_t& key);
  void Open(const SimState& s, bool decision, bool fork, uint64_t key);
  // Starts a pass of the search from start_ with the memo emptied.
  void StartPass();
  // The lane the runner is in or heading for, and the lane of the pickup
  // worth heading for a little way ahead (-1: none).
  static int LaneOf(const Model& m, const SimState& s);
  static int WantedLane(const Corridor& c, const Model& m, const SimState& s);
  static uint64_t Key(const SimState& s);

  const Corridor* c_ = nullptr;
  const Model* m_ = nullptr;
  BoxLookup lookup_;  // c_'s, for the search
  TurnRule rule_;
  int horizon_ = 0;
  int firstAction_ = 1;
  int nodes_ = 0;
  int budget_ = 0;
  int fullBudget_ = 0;
  int passStartNodes_ = 0;
  // Safety first: a plain pass; only when it lives through the whole
  // horizon, a second pass that heads for the pickups ahead, kept when it
  // lives as long. The plain pass's answers wait here meanwhile.
  bool seek_ = false;
  Memo<Entry> plainMemo_;
  int plainResult_ = 0;
  Memo<Entry> memo_;
  std::vector<Node> stack_;
  SimState start_;
  int result_ = 0;
};

}  // namespace bot
