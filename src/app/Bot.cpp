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
#include "pickups/Helmet.h"
#include "profile/PlayerInfo.h"
#include "run/Game.h"
#include "run/Running.h"
#include "run/SaveMeManager.h"
#include "track/Track.h"
#include "track/TrackPiece.h"
#include "ui/IngameScreen.h"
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
constexpr long kCheckEvery = 4;
constexpr int kThinkBudget = 24000;
constexpr int kRoomyBudget = 4000;
// Thinking is spread over frames: a plan is searched from where the runner
// will be kThinkFrames from now (following the plan it has), at most
// kFrameThinking states a frame, and is ready by then.
constexpr int kThinkFrames = 12;
constexpr int kFrameThinking = (kThinkBudget + kRoomyBudget) / kThinkFrames + 1;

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
  planner_.Reserve(kThinkBudget + kRoomyBudget);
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
    listeners += Game::OnGameStarted().Add([this] {
      ++runsStarted;
      if (human) human->Reset();
      lateAt_ = -1;
    });
  }
  // The finger that went down last frame comes up: a swipe registers now.
  Act registering = Act::None;
  if (tiltHeld_) {
    engine().input().SetAcceleration({0.0f, 0.0f, -1.0f});  // upright again
    tiltHeld_ = false;
  }
  if (pendingUp_ >= 0 && pendingUp_ <= frame) {
    registering = pendingUp_ == frame ? pendingAct_ : Act::None;
    if (tilt_ != Act::None) {
      // Tilted in the frame a swipe would have registered in.
      engine().input().SetAcceleration({tilt_ == Act::Left ? -0.5f : 0.5f, 0.0f, -1.0f});
      tiltHeld_ = true;
      tilt_ = Act::None;
      pendingUp_ = -1;
      pendingAct_ = Act::None;
    } else {
      Lift();
    }
  }
  bool running = game_->characterState == game_->running && game_->running;
  if (running) {
    PlayRun(frame, registering);
  } else {
    plan_.clear();
    thinking_.active = false;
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
      for (const char* button : {"CloseButton", "OkButton", "CollectButton", "GetButton", "openButton", "continueButton"})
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
  m.canJump = c.CanJump();
  if (c.helmet) {
    HelmMotion powers = c.helmet->Motion();
    m.blink = powers.blink;
    m.glideFallSpeed = powers.glideFallSpeed;
  }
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
  if (thinking_.active) Think(now);
  // The track ahead is looked at every few frames, and whenever a swipe is
  // about to be made: looking costs as much as the game's own frame.
  bool swipeDue = false;
  if (registering == Act::None && pendingUp_ < 0)
    for (const auto& entry : plan_) swipeDue = swipeDue || entry.first == now + 1;
  bool checkDue = now - checkedAt_ >= kCheckEvery || registering != Act::None;
  if (!swipeDue && !checkDue) return;
  bot::SimState s;
  bot::Model m;
  if (!Observe(s, m)) return;

  if (checkDue) {
    checkedAt_ = now;
    std::vector<std::pair<int, Act>> rel;
    if (registering != Act::None) rel.push_back({0, registering});
    for (const auto& [frame, a] : plan_)
      if (frame > now) rel.push_back({static_cast<int>(frame - now), a});
    lookup_.Build(corridor_);
    int survived = bot::Planner::Simulate(corridor_, lookup_, m, s, rel, horizonFrames);
    // Now and then the plan is made afresh: it has seen only what was laid
    // and what lay before the next fork when it was made.
    if (!thinking_.active && (survived < horizonFrames || now - plannedAt_ >= kReplanEvery))
      BeginThinking(now, s, m, rel);
  }

  TapForSkill(now);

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

void RunnerBot::BeginThinking(long now, const bot::SimState& s, const bot::Model& m,
                              const std::vector<std::pair<int, Act>>& rel) {
  ++replans;
  plannedAt_ = now;
  Thinking& t = thinking_;
  t = Thinking{};
  t.active = true;
  t.corridor = corridor_;  // this frame's view; the next frame's is rebuilt
  t.model = m;
  t.roomy = m;
  // A plan with room to spare first: the model is close to the game but
  // not exact, and the search likes to leave every move to the last moment.
  t.roomy.marginS += 3.0f;
  t.roomy.marginU += 1.0f;
  t.roomy.marginH += 0.75f;
  // Where the runner will be when the plan is ready: the frames until then
  // are played by the plan it has.
  bot::SimState from = s;
  bot::TurnRule any;
  size_t next = 0;
  for (int k = 0; k < kThinkFrames && !from.dead; ++k) {
    Act a = Act::None;
    while (next < rel.size() && rel[next].first < k) ++next;
    if (next < rel.size() && rel[next].first == k) a = rel[next].second;
    if (!bot::Planner::Step(corridor_, m, any, from, a)) bot::Planner::Step(corridor_, m, any, from, Act::None);
  }
  t.readyAt = now + kThinkFrames;
  from.k = 0;
  t.from = from;
  // Square turns: come out in the middle lane if that works, else early,
  // else late; at a fork either way.
  const bot::Leg& leg = t.corridor.legs[0];
  float reachS = from.s + (m.speed * m.dt) * static_cast<float>(horizonFrames) + 40.0f;
  if (leg.hasCorner && !from.committed && leg.corner.cornerS < reachS) {
    for (int way = 0; way < 2; ++way) {
      if (!leg.corner.way[way]) continue;
      for (auto timing : {bot::TurnRule::Timing::OnTime, bot::TurnRule::Timing::Early, bot::TurnRule::Timing::Late})
        t.rules.push_back({timing, way});
    }
  }
  if (t.rules.empty()) t.rules.push_back(any);
  t.best.survived = -1;
  t.left = kThinkBudget;
}

// One frame's share of the thinking: the searches in turn, roomy model
// first, until one keeps the runner alive over the whole horizon.
void RunnerBot::Think(long now) {
  Thinking& t = thinking_;
  int share = kFrameThinking;
  while (share > 0 && !t.done) {
    if (!t.searching) {
      size_t count = t.rules.size();
      if (t.pass >= 2 * count) {
        t.done = true;
        break;
      }
      bool roomy = t.pass < count;
      int budget = std::min(t.left, roomy ? kRoomyBudget : kThinkBudget);
      if (budget <= 0) {
        // The budget is spent: no roomy search is left to try either.
        t.done = true;
        break;
      }
      planner_.Begin(t.corridor, roomy ? t.roomy : t.model, t.from, horizonFrames, 1, t.rules[t.pass % count], budget);
      t.searching = true;
    }
    int before = planner_.nodes();
    bool finished = planner_.Continue(share);
    share -= std::max(1, planner_.nodes() - before);
    if (!finished) break;
    t.searching = false;
    t.left -= planner_.nodes();
    bot::Plan p = planner_.Result();
    if (p.survived > t.best.survived) t.best = std::move(p);
    ++t.pass;
    if (t.best.survived >= horizonFrames) t.done = true;
  }
  if (!t.done || now < t.readyAt) return;
  if (now > t.readyAt) ++lateThoughts;
  t.active = false;
  // The plan starts where the frames played meanwhile leave the runner.
  std::vector<std::pair<long, Act>> kept;
  for (const auto& entry : plan_)
    if (entry.first <= t.readyAt) kept.push_back(entry);
  for (const auto& [k, a] : t.best.actions) kept.push_back({t.readyAt + k, a});
  plan_ = std::move(kept);
  if (t.best.survived < horizonFrames && !reportedStuck_) {
    reportedStuck_ = true;
    if (onNoWayThrough) onNoWayThrough(DescribeAhead());
  }
}

void RunnerBot::Swipe(Act a) {
  if (game_ && game_->isInMine && (a == Act::Left || a == Act::Right)) {
    // The car is steered by tilting; the move registers when a swipe would.
    tilt_ = a;
    pendingAct_ = a;
    pendingUp_ = frame_ + 1;
    lastLaneCommand_ = frame_ + 1;
    laneCommandSeconds_ = game_->running->characterChangeTrackLength / std::max(game_->currentLevelSpeed, 1.0f);
    ++swipes;
    ++tilts;
    return;
  }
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

// A charged skill is fired by two taps 5 frames apart, in a quiet moment:
// no finger down and no planned move before the second tap has come up.
void RunnerBot::TapForSkill(long now) {
  IngameScreen* hud = IngameScreen::instance;
  if (!firesSkills || !hud || pendingUp_ >= 0) return;
  bool second = skillTapAt_ >= 0 && now - skillTapAt_ == 5;
  if (!second) {
    if (skillTapAt_ >= 0 && now - skillTapAt_ < 5) return;
    skillTapAt_ = -1;
    if (!hud->canUserSkill || hud->inSkillTime) return;
  }
  for (const auto& [frame, a] : plan_)
    if (a != Act::None && frame > now && frame <= now + 8) return;
  engine::Screen& screen = engine().screen();
  engine::Vec2 at{0.5f * static_cast<float>(screen.width), 0.6f * static_cast<float>(screen.height)};
  Touch(at, at, Act::None);
  if (second) {
    skillTapAt_ = -1;
    ++skillsFired;
  } else {
    skillTapAt_ = now;
  }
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
