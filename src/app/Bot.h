// A bot that plays the game the way a player does: from the menu it starts
// a run, plays it with swipes made of touches (a finger down, then up a
// little way off, read by Game.HandleControls like any finger), declines the
// revive offer, and starts the next run. It sees what a player sees: the
// laid track ahead and the obstacles on it, and what the runner is doing.
// It never reads a random draw before the game makes it and never switches
// anything in the game off.
//
// It must come before Game in the scene: its touches have to be down before
// Game reads the frame's input.
#pragma once

#include "app/BotCorridor.h"
#include "app/BotPlanner.h"
#include "app/HumanPlay.h"
#include "engine/Component.h"
#include "engine/Math.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class Character;
class Game;
class Track;

class RunnerBot : public engine::Component {
 public:
  // It acts from the engine's input moment, not from the update passes.
  RunnerBot() { SetTicks(false, false); }

  bool playing = false;        // off: the bot sits still (a player has the controls)
  bool pressScreens = true;    // off: it only runs; someone else works the screens
  bool firesSkills = true;     // off: someone else's double tap fires the charged skill
  int horizonFrames = 150;     // how far ahead it plans
  float reach = 700.0f;        // how much track ahead it looks at
  float menuDelay = 0.4f;      // real seconds on a screen before pressing its button
  float declineDelay = 1.05f;  // the revive offer ignores a decline in its first second

  // Set: it plays like a person (what it sees, when it reacts, a late swipe
  // now and then, revives it can pay for). Unset: the untiring bot.
  std::unique_ptr<bot::HumanPlay> human;
  int revivesTaken = 0;

  int runsStarted = 0;
  int revivesDeclined = 0;
  int replans = 0;
  int lateThoughts = 0;  // plans that were ready only after the frame they start from
  int swipes = 0;
  // Said when no plan keeps the runner alive: what lay ahead (for fixing content).
  std::function<void(const std::string&)> onNoWayThrough;
  // Said when the runner dies while the bot plays: where and against what.
  std::function<void(const std::string&)> onDeathReport;

  void Awake() override;
  // One frame of play for the given frame number, before that frame runs
  // (the engine's input moment calls it; a benchmark calls it itself, with
  // playing off, to keep it out of the timing).
  void Step(long frame);

 private:
  void PlayScreens();
  void PlayRun(long now, bot::Act registering);
  bool Observe(bot::SimState& s, bot::Model& m);
  void BeginThinking(long now, const bot::SimState& s, const bot::Model& m,
                     const std::vector<std::pair<int, bot::Act>>& rel);
  void Think(long now);
  // A swipe of the finger over the middle of the screen.
  void Swipe(bot::Act a);
  // A finger down at from now, lifted at to next frame.
  void Touch(engine::Vec2 from, engine::Vec2 to, bot::Act swipe);
  void Lift();
  std::string DescribeAhead() const;
  std::string DescribeDeath(const std::string& colliderName) const;

  Character* character_ = nullptr;
  Game* game_ = nullptr;
  Track* track_ = nullptr;
  bot::CorridorBuilder builder_;
  bot::Corridor corridor_;
  bot::BoxLookup lookup_;  // corridor_'s, for the plan's check
  bot::Planner planner_;
  std::vector<std::pair<long, bot::Act>> plan_;  // absolute frame the swipe registers in
  // A search spread over frames, from where the runner will be at readyAt.
  struct Thinking {
    bool active = false, searching = false, done = false;
    long readyAt = 0;
    bot::Corridor corridor;
    bot::Model model, roomy;
    bot::SimState from;
    std::vector<bot::TurnRule> rules;
    size_t pass = 0;  // roomy searches over the rules, then the plain ones
    int left = 0;
    bot::Plan best;
  };
  Thinking thinking_;
  long frame_ = 0;        // the frame being played
  long pendingUp_ = -1;   // frame the finger down now is lifted (and a swipe registers)
  bot::Act pendingAct_ = bot::Act::None;
  engine::Vec2 liftAt_{0.0f};
  int finger_ = 1000;
  long lastLaneCommand_ = -100;  // frame of the bot's last lane swipe
  float laneCommandSeconds_ = 0.25f;
  long rollFrame_ = -1000;  // frame the last roll began
  long plannedAt_ = -1000;
  long checkedAt_ = -1000;
  bool reportedStuck_ = false;
  long lateAt_ = -1;  // a late swipe goes in at this frame
  bot::Act lateAct_ = bot::Act::None;
  std::string screen_;
  float screenSince_ = 0.0f;
  // In the car a lane move is a tilt of the device held for one frame.
  bot::Act tilt_ = bot::Act::None;
  bool tiltHeld_ = false;
  // The double tap that fires a charged skill: the frame of its first tap.
  long skillTapAt_ = -1;
  void TapForSkill(long now);

 public:
  int tilts = 0;        // lane moves made by tilting, in the car
  int skillsFired = 0;  // double taps that fired a charged skill
};
