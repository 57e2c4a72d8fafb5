#include "app/Bot.h"

#include "character/Character.h"
#include "character/CharacterRendering.h"
#include "character/GameCamera.h"
#include "engine/Animation.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "profile/PlayerInfo.h"
#include "run/Game.h"
#include "run/Running.h"
#include "run/SaveMeManager.h"
#include "track/Track.h"
#include "track/TrackPiece.h"
#include "ui/ScreenButtons.h"
#include "ui/UIScreenController.h"

#include <cmath>
#include <optional>
#include <sstream>

using bot::Act;

namespace {

// How far a swipe's finger travels on the screen: well past the shortest
// swipe on any screen the game runs on.
constexpr float kSwipePixels = 160.0f;
constexpr long kReplanEvery = 30;
constexpr int kThinkBudget = 24000;
constexpr int kRoomyBudget = 4000;

engine::Vec2 SwipeVector(Act a) {
  switch (a) {
    case Act::Left: return {-kSwipePixels, 0.0f};
    case Act::Right: return {kSwipePixels, 0.0f};
    case Act::Jump: return {0.0f, kSwipePixels};
    case Act::Roll: return {0.0f, -kSwipePixels};
    case Act::None: return {0.0f, 0.0f};
  }
  return {0.0f, 0.0f};
}

}  // namespace

void RunnerBot::Awake() {
  // Touches given before the frame are seen by every reader of this frame:
  // the screens' buttons early in the update order and the game's swipes later.
  listeners += engine().onFrameInput.Add([this] {
    if (playing && isActiveAndEnabled()) Step(engine().time().frameCount());
  });
}

void RunnerBot::Step(long frame) {
  frame_ = frame;
  if (!game_) {
    game_ = Game::Instance();
    character_ = Character::Instance();
    track_ = Track::Instance();
    if (!game_ || !character_ || !track_) return;
    // A roll begins inside a frame's update: that frame's number.
    listeners += character_->OnRoll.Add([this] { rollFrame_ = engine().time().frameCount(); });
    listeners += character_->OnDeath.Add([this](Character::DeathAnimationType, const std::string& name) {
      if (onDeathReport) onDeathReport(DescribeDeath(name));
    });
    listeners += Game::OnGameStarted.Add([this] {
      ++runsStarted;
      if (human) human->Reset();
      lateAt_ = -1;
    });
  }
  // The finger that went down last frame comes up: a swipe registers now.
  Act registering = Act::None;
  if (pendingUp_ >= 0 && pendingUp_ <= frame) {
    registering = pendingUp_ == frame ? pendingAct_ : Act::None;
    Lift();
  }
  bool running = game_->characterState == game_->running && game_->running;
  if (running) {
    PlayRun(frame, registering);
  } else {
    plan_.clear();
    reportedStuck_ = false;
    if (pressScreens && registering == Act::None && pendingUp_ < 0) PlayScreens();
  }
}

// ---------------------------------------------------------------------------
// Screens

void RunnerBot::PlayScreens() {
  UIScreenController* ui = UIScreenController::Instance();
  if (!ui) return;
  std::string popup = ui->GetCurrentPopupName();
  std::string top = ui->GetTopScreenName();
  std::string showing = popup.empty() ? top : popup;
  float now = engine().time().realtimeSinceStartup();
  if (showing != screen_) {
    screen_ = showing;
    screenSince_ = now;
  }
  float shown = now - screenSince_;
  // A tap on a button where it is on the screen, when it can be pressed.
  auto tap = [this](const std::string& screen, const char* button) {
    std::optional<engine::Vec2> at = ::ui::ButtonScreenPoint(screen, button);
    if (!at) return false;
    Touch(*at, *at, Act::None);
    return true;
  };
  bool tapped = false;
  if (popup == "SaveMePopup" && human && shown >= menuDelay &&
      (tap(popup, "WatchVideoBtn") ||
       (PlayerInfo::Instance().amountOfKeys() >= SaveMeManager::GetNumberOfKeysToSaveMe() && tap(popup, "UseKeysBtn")))) {
    // A person takes the second chance when it costs a video or gems they have.
    ++revivesTaken;
    tapped = true;
  } else if (popup == "SaveMePopup") {
    // The offer ignores a decline in its first second.
    if (shown >= declineDelay && tap(popup, "CancelButton")) {
      ++revivesDeclined;
      tapped = true;
    }
  } else if (!popup.empty()) {
    if (shown >= menuDelay)
      for (const char* button : {"CloseButton", "OkButton", "CollectButton", "GetButton"})
        if ((tapped = tap(popup, button))) break;
  } else if (top == "FrontUI" && game_->IsInTopMenu) {
    tapped = shown >= menuDelay && tap(top, "PlayButton");
  } else if (top == "GameoverUI") {
    // Straight into the next run; a tap skips the count-up first.
    tapped = shown >= menuDelay && (tap(top, "PlayButton") || tap(top, "ClickCatcherBox"));
  } else if (top == "PauseUI") {
    tapped = shown >= menuDelay && tap(top, "ResumeButton");
  }
  if (tapped) screenSince_ = now;
}

// ---------------------------------------------------------------------------
// A run

bool RunnerBot::Observe(bot::SimState& s, bot::Model& m) {
  if (!builder_.Build(*character_, *track_, reach, corridor_)) return false;
  if (human)
    if (GameCamera* cam = GameCamera::Instance(); cam && cam->Camera())
      human->Limit(engine(), *cam->Camera(), corridor_, frame_, engine().time().deltaTime());
  const Character& c = *character_;
  Running* running = game_->running;
  float dt = engine().time().deltaTime();
  m.dt = dt > 0.0f ? dt : 1.0f / 60.0f;
  m.speed = std::max(game_->currentLevelSpeed, 1.0f);
  float ramp = game_->speed.rampUpDuration;
  float t = engine().time().time() - game_->internalStartTime;
  m.speedGain = ramp > 0.0f && t < ramp ? (game_->currentSpeedInfo.max - game_->currentSpeedInfo.min) / ramp : 0.0f;
  if (track_->IsRunningOnTutorialTrack()) m.speedGain = 0.0f;
  m.jumpSpeed = c.CalculateJumpVerticalSpeed();
  m.gravity = c.gravity;
  m.laneLength = running->characterChangeTrackLength;
  m.earlyTurn = running->earlyTurnSeconds;
  m.spacing = track_->trackSpacing;
  m.lanes = track_->numberOfTracks;
  float rollLength = 0.6f;
  if (c.characterRendering && c.characterRendering->animation() && !c.characterRendering->rollClips.empty())
    rollLength = c.characterRendering->animation()->ClipLength(c.characterRendering->rollClips.front());
  m.rollFrames = std::max(1, static_cast<int>(std::floor(rollLength / m.dt + 1e-3f)));

  long now = frame_;
  s = bot::SimState{};
  s.s = corridor_.startS;
  s.u = c.x - m.spacing;
  s.laneTarget = c.trackIndexTarget;
  float targetU = static_cast<float>(c.trackIndexTarget - 1) * m.spacing;
  if (c.trackMovement != 0 && std::fabs(targetU - s.u) > 1e-3f) {
    // Mid-change: the bot's own change covers one lane in the time it asked
    // for; any other (a fork's) takes 0.3 s.
    float seconds = now - lastLaneCommand_ <= static_cast<long>(laneCommandSeconds_ / m.dt) + 3 ? laneCommandSeconds_ : 0.3f;
    s.changing = true;
    s.uTo = targetU;
    s.du = (targetU > s.u ? 1.0f : -1.0f) * m.spacing * m.dt / seconds;
  }
  engine::Vec3 pos = c.transform()->position();
  s.y = pos.y - c.currentPosition.y;
  s.vy = c.verticalSpeed;
  s.grounded = c.characterController->enabled() ? c.characterController->isGrounded() : s.y <= 0.68f;
  if (s.grounded && s.y < 0.68f) s.y = 0.0f;
  s.jumping = c.isJumping;
  if (c.isRolling) {
    int elapsed = static_cast<int>(now - rollFrame_);
    s.rollLeft = std::max(0, m.rollFrames - elapsed);
    s.rollBusy = std::max(1, m.rollFrames + 2 - elapsed);
  }
  s.window = running->willTurnNextSegment;
  if (c.canTurnAtSqureTurn && !c.autoTurn) {
    s.committed = true;
    s.turnWay = c.DoTurnLeftNextSegment ? 0 : 1;
    s.exitLane = c.afterTurnTrackIndex;
  }
  return true;
}

void RunnerBot::PlayRun(long now, Act registering) {
  bot::SimState s;
  bot::Model m;
  if (!Observe(s, m)) return;

  std::vector<std::pair<int, Act>> rel;
  if (registering != Act::None) rel.push_back({0, registering});
  for (const auto& [frame, a] : plan_)
    if (frame > now) rel.push_back({static_cast<int>(frame - now), a});
  int survived = bot::Planner::Simulate(corridor_, m, s, rel, horizonFrames);
  // Now and then the plan is made afresh: it has seen only what was laid
  // and what lay before the next fork when it was made.
  if (survived < horizonFrames || now - plannedAt_ >= kReplanEvery) {
    ++replans;
    plannedAt_ = now;
    bot::SimState from = s;
    int first = 1;
    bot::TurnRule any;
    if (registering != Act::None) {
      if (!bot::Planner::Step(corridor_, m, any, from, registering)) bot::Planner::Step(corridor_, m, any, from, Act::None);
      first = 2;
    }
    // Square turns: come out in the middle lane if that works, else early,
    // else late; at a fork either way.
    std::vector<bot::TurnRule> rules;
    const bot::Leg& leg = corridor_.legs[0];
    float reachS = s.s + (m.speed * m.dt) * static_cast<float>(horizonFrames) + 40.0f;
    if (leg.hasCorner && !s.committed && leg.corner.cornerS < reachS) {
      for (int way = 0; way < 2; ++way) {
        if (!leg.corner.way[way]) continue;
        for (auto t : {bot::TurnRule::Timing::OnTime, bot::TurnRule::Timing::Early, bot::TurnRule::Timing::Late})
          rules.push_back({t, way});
      }
    }
    if (rules.empty()) rules.push_back(any);
    // A plan with room to spare first: the model is close to the game but
    // not exact, and the search likes to leave every move to the last moment.
    bot::Model roomy = m;
    roomy.marginS += 3.0f;
    roomy.marginU += 1.0f;
    roomy.marginH += 0.75f;
    bot::Plan best;
    best.survived = -1;
    // Thinking is bounded: a frame's searches together expand so many states.
    int left = kThinkBudget;
    for (const bot::Model* model : {&roomy, &m}) {
      for (const bot::TurnRule& rule : rules) {
        int budget = std::min(left, model == &roomy ? kRoomyBudget : kThinkBudget);
        if (budget <= 0) break;
        bot::Plan p = planner_.Search(corridor_, *model, from, horizonFrames, first, rule, budget);
        left -= planner_.nodes();
        if (p.survived > best.survived) best = std::move(p);
        if (best.survived >= horizonFrames) break;
      }
      if (best.survived >= horizonFrames) break;
    }
    plan_.clear();
    for (const auto& [k, a] : best.actions) plan_.push_back({now + k, a});
    if (best.survived < horizonFrames && !reportedStuck_) {
      reportedStuck_ = true;
      if (onNoWayThrough) onNoWayThrough(DescribeAhead());
    }
  }

  // A swipe planned for the next frame: the finger goes down now, if the
  // swipe will still mean what the plan meant by then.
  if (registering == Act::None && pendingUp_ < 0) {
    // A swipe that came late goes in whatever the plan says by now.
    if (lateAt_ >= 0) {
      if (lateAt_ <= now + 1) {
        Swipe(lateAct_);
        lateAt_ = -1;
      }
      return;
    }
    for (const auto& [frame, a] : plan_) {
      if (frame != now + 1) continue;
      bot::SimState next = s;
      bot::TurnRule any;
      bot::Planner::Step(corridor_, m, any, next, Act::None);
      if (!bot::Planner::Step(corridor_, m, any, next, a)) break;
      long at = human ? human->WhenSwiped(now + 1) : now + 1;
      if (at > now + 1) {
        lateAt_ = at;
        lateAct_ = a;
      } else {
        Swipe(a);
      }
      break;
    }
  }
}

void RunnerBot::Swipe(Act a) {
  engine::Screen& screen = engine().screen();
  engine::Vec2 at{0.5f * static_cast<float>(screen.width), 0.45f * static_cast<float>(screen.height)};
  Touch(at, at + SwipeVector(a), a);
  bool lane = (a == Act::Left || a == Act::Right) && game_ && game_->running && !game_->running->willTurnNextSegment;
  if (lane) {
    lastLaneCommand_ = frame_ + 1;
    laneCommandSeconds_ = game_->running->characterChangeTrackLength / std::max(game_->currentLevelSpeed, 1.0f);
  }
  ++swipes;
}

void RunnerBot::Touch(engine::Vec2 from, engine::Vec2 to, Act swipe) {
  engine().input().TouchDown(++finger_, from);
  liftAt_ = to;
  pendingAct_ = swipe;
  pendingUp_ = frame_ + 1;
}

void RunnerBot::Lift() {
  engine().input().TouchUp(finger_, liftAt_);
  pendingUp_ = -1;
  pendingAct_ = Act::None;
}

std::string RunnerBot::DescribeDeath(const std::string& colliderName) const {
  const Character& c = *character_;
  std::ostringstream out;
  engine::Vec3 p = c.transform()->position();
  out << "died of " << colliderName << " (" << c.lastHitTag << ") at " << static_cast<int>(c.z / 8.0f) << " m, piece "
      << (c.OnTrackPiece ? c.OnTrackPiece->gameObject()->name() : std::string("none")) << " seg " << c.CurrentSegment
      << ", lane " << c.trackIndex << "->" << c.trackIndexTarget << " x " << c.x << " y " << p.y - c.currentPosition.y
      << " vy " << c.verticalSpeed << (c.isJumping ? " jumping" : "") << (c.isRolling ? " rolling" : "") << " speed "
      << game_->currentSpeed << "; " << DescribeAhead();
  // What the runner was touching: an obstacle of a piece off the route shows here.
  std::vector<engine::Collider*> near;
  engine::Bounds b{p + engine::Vec3(0.0f, 7.0f, 0.0f), engine::Vec3(6.0f, 9.0f, 6.0f)};
  engine().physics().QueryBounds(b, near, engine::QueryTriggers::Collide);
  for (engine::Collider* k : near) {
    if (k->transform()->IsChildOf(c.transform())) continue;
    TrackPiece* owner = k->gameObject()->GetComponentInParent<TrackPiece>();
    out << " | touching " << k->gameObject()->name() << " of "
        << (owner ? owner->gameObject()->name() : std::string("no piece"));
  }
  return out.str();
}

std::string RunnerBot::DescribeAhead() const {
  std::ostringstream out;
  const Character& c = *character_;
  out << "no way through at " << static_cast<int>(c.z / 8.0f) << " m, lane " << c.trackIndex << ", piece "
      << (c.OnTrackPiece ? c.OnTrackPiece->gameObject()->name() : std::string("none"));
  if (!corridor_.legs.empty()) {
    const bot::Leg& leg = corridor_.legs[0];
    int shown = 0;
    for (const bot::Box& b : leg.boxes) {
      if (b.s1 < corridor_.startS || shown >= 8) continue;
      out << "; " << (b.collider ? b.collider->gameObject()->name() : std::string("edge")) << " on "
          << (b.piece ? b.piece->gameObject()->name() : std::string("?")) << " s " << static_cast<int>(b.s0 - corridor_.startS)
          << ".." << static_cast<int>(b.s1 - corridor_.startS) << " u " << static_cast<int>(b.u0) << ".."
          << static_cast<int>(b.u1) << " h " << static_cast<int>(b.h0) << ".." << static_cast<int>(b.h1);
      ++shown;
    }
  }
  return out.str();
}
