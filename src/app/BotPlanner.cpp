#include "app/BotPlanner.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace bot {
namespace {

constexpr float kHalfLaneTurn = 10.0f;  // half the spacing: the on-time window of a square turn
constexpr float kTurnSafety = 2.0f;     // keep swipes this far from the window's edges

// std::lround's answer (halves away from zero) without its library call,
// which the search makes several times a state. The fraction v - trunc(v)
// is exact in float, so the comparison with a half is too.
inline long RoundHalfAway(float v) {
  auto whole = static_cast<long>(v);
  float fraction = v - static_cast<float>(whole);
  if (fraction >= 0.5f) return whole + 1;
  if (fraction <= -0.5f) return whole - 1;
  return whole;
}

// The corridor as the planner's search reads it: straight from its legs
// (one-off simulations), or through the search's look-up tables.
struct PlainLook {
  const Corridor& c;
  bool InGap(int leg, float s, float u) const {
    bool gap = false;
    c.ForBoxes(leg, s, s, [&](const Box& b) {
      if (b.kind == BoxKind::Gap && u >= b.u0 - 0.5f && u <= b.u1 + 0.5f) gap = true;
    });
    return gap;
  }
  bool Deadly(int leg, float s0, float s1, float u0, float u1, float h0, float h1) const {
    bool hit = false;
    c.ForBoxes(leg, s0, s1, [&](const Box& b) {
      if (hit || b.kind != BoxKind::Deadly) return;
      if (b.u1 < u0 || b.u0 > u1) return;
      if (b.h1 < h0 || b.h0 > h1) return;
      hit = true;
    });
    return hit;
  }
  float BendAt(int leg, float s) const { return c.legs[static_cast<size_t>(leg)].BendAt(s); }
};

struct TableLook {
  const BoxLookup& t;
  bool InGap(int leg, float s, float u) const { return t.InGap(leg, s, u); }
  bool Deadly(int leg, float s0, float s1, float u0, float u1, float h0, float h1) const {
    return t.Deadly(leg, s0, s1, u0, u1, h0, h1);
  }
  float BendAt(int leg, float s) const { return t.BendAt(leg, s); }
};

bool NoLaneChange(const Corridor& c, int leg, float s) {
  for (const auto& [a, b] : c.legs[static_cast<size_t>(leg)].noLaneChange)
    if (s >= a - 1.0f && s <= b + 1.0f) return true;
  return false;
}

template <typename Look>
bool Hits(const Look& look, const Model& m, const SimState& s) {
  float top = s.y + (s.rollLeft > 0 ? m.rollHeight : m.standHeight) + m.marginH;
  float bottom = s.y - m.marginH;
  float rs = m.bodyRadius + m.marginS, ru = m.bodyRadius + m.marginU;
  return look.Deadly(s.leg, s.s - rs, s.s + rs, s.u - ru, s.u + ru, bottom, top);
}

// EndRoll presses the runner down as the body grows again. The roll may
// end a frame later than the model says: a hole just ahead counts too.
template <typename Look>
void PressDown(const Look& look, const Model& m, SimState& s) {
  s.y -= 2.0f;
  float next = s.s + (m.speed + m.speedGain * static_cast<float>(s.k) * m.dt) * m.dt;
  bool hole = look.InGap(s.leg, s.s, s.u) || look.InGap(s.leg, next, s.u);
  if (s.y < 0.0f && !hole) s.y = 0.0f;
}

template <typename Look>
float NextS(const Look& look, const Model& m, const SimState& s) {
  const float speed = m.speed + m.speedGain * static_cast<float>(s.k) * m.dt;
  // The runner covers its step at its own offset: on the inside of a bend
  // that is more of the centre line, on the outside less.
  float across = 1.0f - look.BendAt(s.leg, s.s) * s.u;
  // Most of the track is straight: a division by one is the step itself.
  const float step = speed * m.dt;
  return s.s + (across == 1.0f ? step : step / std::max(across, 0.3f));
}

const Fork* ForkBetween(const Leg& leg, float from, float to) {
  for (const Fork& f : leg.forks)
    if (from < f.s2 && to >= f.s2) return &f;
  return nullptr;
}

// next: where this frame's movement takes the runner when it was worked
// out on the way (else left alone).
template <typename Look>
bool ReachesForkIn(const Corridor& c, const Look& look, const Model& m, const SimState& s,
                   std::optional<float>* next = nullptr) {
  const Leg& leg = c.legs[static_cast<size_t>(s.leg)];
  if (leg.forks.empty() || s.committed) return false;
  float to = NextS(look, m, s);
  if (next) *next = to;
  return ForkBetween(leg, s.s, to) != nullptr;
}

}  // namespace

bool Planner::ReachesFork(const Corridor& c, const Model& m, const SimState& s) {
  return ReachesForkIn(c, PlainLook{c}, m, s);
}

const char* ActName(Act a) {
  switch (a) {
    case Act::None: return "none";
    case Act::Left: return "left";
    case Act::Right: return "right";
    case Act::Jump: return "jump";
    case Act::Roll: return "roll";
  }
  return "?";
}

namespace {

// knownNext: NextS of this state, when the caller has it already (the
// swipe must then leave the lane alone, as "do nothing" does).
template <typename Look>
bool StepIn(const Corridor& c, const Look& look, const Model& m, const TurnRule& rule, SimState& s, Act a,
            const std::optional<float>& knownNext = std::nullopt) {
  const float speed = m.speed + m.speedGain * static_cast<float>(s.k) * m.dt;
  const Leg& leg = c.legs[static_cast<size_t>(s.leg)];

  // The swipe, handled before the frame's gravity and movement.
  switch (a) {
    case Act::None: break;
    case Act::Jump:
      if (!m.canJump) return false;
      if (!(s.grounded || (!s.jumping && s.vy > -30.0f && s.vy <= 0.0f))) return false;
      // Standing up out of a roll (one that may not have ended yet) presses
      // the runner down as the body grows.
      if (s.rollLeft > 0 || s.rollBusy > 0) s.rollEnds = true;
      s.vy = m.jumpSpeed;
      s.jumping = true;
      s.grounded = false;
      break;
    case Act::Roll:
      if (s.rollLeft > 0 || s.rollBusy > 0) return false;
      s.rollLeft = m.rollFrames;
      s.rollBusy = m.rollFrames + 2;
      s.vy = -m.jumpSpeed;
      break;
    case Act::Left:
    case Act::Right: {
      int way = a == Act::Left ? 0 : 1;
      if (s.window) {
        if (!leg.hasCorner || !leg.corner.way[way] || leg.corner.exitLeg[way] < 0) return false;
        if (rule.way >= 0 && rule.way != way) return false;
        float r = leg.corner.cornerS - s.s;
        TurnRule::Timing t = std::fabs(r) < kHalfLaneTurn ? TurnRule::Timing::OnTime
                             : r > kHalfLaneTurn        ? TurnRule::Timing::Early
                                                        : TurnRule::Timing::Late;
        if (std::fabs(std::fabs(r) - kHalfLaneTurn) < kTurnSafety) return false;  // too near the edge to trust
        if (rule.timing != TurnRule::Timing::Any && rule.timing != t) return false;
        s.committed = true;
        s.window = false;
        s.turnWay = way;
        s.exitLane = t == TurnRule::Timing::OnTime ? 1 : (t == TurnRule::Timing::Early) == (way == 0) ? 0 : 2;
        break;
      }
      if (s.committed || s.changing) return false;
      if (NoLaneChange(c, s.leg, s.s)) return false;
      // Just before a corner's window the game keeps the swipe for the turn.
      if (leg.hasCorner && s.s < leg.corner.windowS && s.s >= leg.corner.windowS - speed * m.earlyTurn) return false;
      int target = s.laneTarget + (way == 0 ? -1 : 1);
      if (target < 0 || target >= m.lanes) return false;
      float T = m.laneLength / speed;
      s.uTo = static_cast<float>(target - 1) * m.spacing;
      s.du = m.blink ? s.uTo - s.u : (s.uTo > s.u ? 1.0f : -1.0f) * m.spacing * m.dt / T;
      s.laneTarget = target;
      s.changing = true;
      s.u += s.du;
      if ((s.du > 0.0f && s.u >= s.uTo) || (s.du < 0.0f && s.u <= s.uTo)) s.u = s.uTo;
      break;
    }
  }

  // Gravity.
  if (s.vy < 0.0f && s.grounded) {
    s.vy = 0.0f;
    s.jumping = false;
  }
  s.vy -= m.gravity * m.dt;
  if (m.glideFallSpeed > 0.0f && !s.grounded && s.rollLeft == 0 && s.vy < -m.glideFallSpeed) s.vy = -m.glideFallSpeed;

  // Movement: on along the leg, or the square turn's jump onto the exit.
  if (s.committed && leg.corner.cornerS - s.s < 1.1f * m.spacing && leg.corner.exitLeg[s.turnWay] < 0) {
    // A turn made that the corridor has no leg for: its exit was not laid
    // far enough to be looked at, or a late swipe took a way the corner does
    // not offer. Where it leads is past what is known.
    s.beyond = true;
    ++s.k;
    return true;
  }
  if (s.committed && leg.corner.cornerS - s.s < 1.1f * m.spacing) {
    float along = s.turnWay == 0 ? -s.u : s.u;
    s.leg = leg.corner.exitLeg[s.turnWay];
    s.s = along;
    s.u = static_cast<float>(s.exitLane - 1) * m.spacing;
    s.laneTarget = s.exitLane;
    s.changing = false;
    s.committed = false;
  } else {
    float to = knownNext ? *knownNext : NextS(look, m, s);
    if (const Fork* f = ForkBetween(leg, s.s, to)) {
      if (s.laneTarget == 1) {
        s.dead = true;  // no branch for the middle lane: straight on off the track
      } else {
        int way = s.forkWay < 0 ? 0 : s.forkWay;
        if (way == 1) {
          s.leg = f->altLeg;
          to -= f->startS;
        }
        // Sent one lane towards the branch (nothing at the edge), 0.3 s a lane.
        int target = s.laneTarget + (way == 0 ? -1 : 1);
        if (target >= 0 && target < m.lanes) {
          s.uTo = static_cast<float>(target - 1) * m.spacing;
          s.du = (s.uTo > s.u ? 1.0f : -1.0f) * m.spacing * m.dt / 0.3f;
          s.laneTarget = target;
          s.changing = true;
          s.u += s.du;
          if ((s.du > 0.0f && s.u >= s.uTo) || (s.du < 0.0f && s.u <= s.uTo)) s.u = s.uTo;
        }
      }
      s.forkWay = -1;
      s.forked = true;
    }
    s.s = to;
  }
  float below = s.y;  // under the ground already (in a hole)?
  s.y += s.vy * m.dt;
  bool gap = look.InGap(s.leg, s.s, s.u);
  bool stuck = false;
  if (!gap && s.y <= 0.0f) {
    // Down from above it lands; from inside a hole the far edge stops it
    // unless it is no higher than a step.
    if (below < -0.3f) stuck = true;
    s.y = 0.0f;
    s.grounded = true;
  } else {
    s.grounded = false;
  }
  const Leg& now = c.legs[static_cast<size_t>(s.leg)];
  if (now.hasCorner && !s.committed && s.s >= now.corner.windowS) s.window = true;
  // In a hole the runner dies on reaching the fall volume below the ground.
  if ((gap && s.y < -5.5f) || stuck || Hits(look, m, s)) s.dead = true;
  if (s.s > now.length() && !now.hasCorner) s.beyond = true;

  // The frame's routine steps: the lane change moves on, the roll counts down.
  if (s.changing) {
    s.u += s.du;
    if ((s.du > 0.0f && s.u >= s.uTo) || (s.du < 0.0f && s.u <= s.uTo)) {
      s.u = s.uTo;
      s.changing = false;
    }
  }
  if (s.rollEnds) {
    s.rollEnds = false;
    s.rollLeft = 0;
    s.rollBusy = 0;
    PressDown(look, m, s);
  } else if (s.rollLeft > 0 && --s.rollLeft == 0) {
    PressDown(look, m, s);
  }
  if (s.rollBusy > 0) --s.rollBusy;
  ++s.k;
  return true;
}

}  // namespace

bool Planner::Step(const Corridor& c, const Model& m, const TurnRule& rule, SimState& s, Act a) {
  return StepIn(c, PlainLook{c}, m, rule, s, a);
}

namespace {

template <typename Look>
int SimulateIn(const Corridor& c, const Look& look, const Model& m, SimState s,
               const std::vector<std::pair<int, Act>>& actions, int horizon) {
  TurnRule any;
  size_t next = 0;
  while (s.k < horizon) {
    Act a = Act::None;
    while (next < actions.size() && actions[next].first < s.k) ++next;
    if (next < actions.size() && actions[next].first == s.k) a = actions[next++].second;
    if (!StepIn(c, look, m, any, s, a)) StepIn(c, look, m, any, s, Act::None);
    if (s.dead) return s.k;
    if (s.beyond || s.forked) return horizon;
  }
  return horizon;
}

}  // namespace

int Planner::Simulate(const Corridor& c, const Model& m, SimState s, const std::vector<std::pair<int, Act>>& actions,
                      int horizon) {
  return SimulateIn(c, PlainLook{c}, m, s, actions, horizon);
}

int Planner::Simulate(const Corridor& c, const BoxLookup& lookup, const Model& m, SimState s,
                      const std::vector<std::pair<int, Act>>& actions, int horizon) {
  return SimulateIn(c, TableLook{lookup}, m, s, actions, horizon);
}

uint64_t Planner::Key(const SimState& s) {
  auto q = [](float v, float scale) { return static_cast<uint64_t>(static_cast<int64_t>(RoundHalfAway(v * scale)) & 0xFFFF); };
  uint64_t h = 1469598103934665603ull;
  auto mix = [&h](uint64_t v) {
    h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
  };
  mix(static_cast<uint64_t>(s.k));
  mix(static_cast<uint64_t>(s.leg));
  mix(q(s.s, 2.0f));
  mix(q(s.u, 2.0f));
  mix(static_cast<uint64_t>(s.changing) | (static_cast<uint64_t>(s.laneTarget) << 1));
  mix(q(s.y, 4.0f));
  mix(q(s.vy, 1.0f));
  mix(static_cast<uint64_t>(s.rollBusy));
  mix(static_cast<uint64_t>(s.rollLeft) | (static_cast<uint64_t>(s.grounded) << 8) | (static_cast<uint64_t>(s.jumping) << 9) |
      (static_cast<uint64_t>(s.window) << 10) | (static_cast<uint64_t>(s.committed) << 11) |
      (static_cast<uint64_t>(s.turnWay) << 12) | (static_cast<uint64_t>(s.exitLane) << 13));
  return h;
}

int Planner::LaneOf(const Model& m, const SimState& s) {
  if (s.changing) return s.laneTarget;
  return std::clamp(static_cast<int>(RoundHalfAway(s.u / m.spacing)) + 1, 0, m.lanes - 1);
}

int Planner::WantedLane(const Corridor& c, const Model& m, const SimState& s) {
  const Leg& leg = c.legs[static_cast<size_t>(s.leg)];
  // Far enough ahead that a lane change still gets there, near enough to matter.
  const float from = s.s + 10.0f, to = s.s + std::max(80.0f, m.speed * 0.9f);
  auto it = std::lower_bound(leg.targets.begin(), leg.targets.end(), from,
                             [](const Target& t, float v) { return t.s < v; });
  float bestScore = -1e9f;
  int lane = -1;
  for (; it != leg.targets.end() && it->s <= to; ++it) {
    if (it->h > 12.0f) continue;  // up an arc: only a jump at the right moment takes it
    float score = it->worth - (it->s - s.s) / 40.0f;
    if (score <= bestScore) continue;
    bestScore = score;
    lane = std::clamp(static_cast<int>(RoundHalfAway(it->u / m.spacing)) + 1, 0, m.lanes - 1);
  }
  return lane;
}

// Steps "do nothing" up to the next choice; the frames survived when the
// way ends (or is known) before one, else -1 with s at the choice.
int Planner::Descend(SimState& s, bool& decision, bool& fork, uint64_t& key) {
  for (;;) {
    if (s.k >= horizon_) return horizon_;
    std::optional<float> next;
    fork = ReachesForkIn(*c_, TableLook{lookup_}, *m_, s, &next);
    decision = s.k >= firstAction_ && ((s.k - firstAction_) & 1) == 0;
    if (decision || fork) break;
    StepIn(*c_, TableLook{lookup_}, *m_, rule_, s, Act::None, next);
    if (s.dead) return s.k;
    if (s.beyond) return horizon_;
  }
  key = Key(s);
  if (const Entry* e = memo_.Find(key)) return e->survived;
  return -1;
}

void Planner::Open(const SimState& s, bool decision, bool fork, uint64_t key) {
  ++nodes_;
  memo_.Prefetch(key);
  Node n;
  n.s = s;
  n.key = key;
  n.decision = decision;
  n.fork = fork;
  n.r = horizon_;
  // Of the ways that live as long, the first tried wins: towards the
  // pickups ahead when there are some, otherwise doing nothing.
  static constexpr Act kOrder[] = {Act::None, Act::Jump, Act::Left, Act::Right, Act::Roll};
  static constexpr Act kToLeft[] = {Act::Left, Act::None, Act::Jump, Act::Right, Act::Roll};
  static constexpr Act kToRight[] = {Act::Right, Act::None, Act::Jump, Act::Left, Act::Roll};
  int wanted = decision && seek_ ? WantedLane(*c_, *m_, s) : -1;
  int lane = LaneOf(*m_, s);
  n.order = wanted < 0 || wanted == lane ? kOrder : wanted < lane ? kToLeft : kToRight;
  stack_.push_back(n);
}

void Planner::StartPass() {
  memo_.Clear();
  stack_.clear();
  passStartNodes_ = nodes_;
  SimState s = start_;
  bool decision = false, fork = false;
  uint64_t key = 0;
  result_ = Descend(s, decision, fork, key);
  if (result_ < 0) Open(s, decision, fork, key);
}

void Planner::Reserve(int states) {
  // Each state a pass opens is one entry; a pass that runs past its budget
  // may still grow the tables, but only rarely.
  size_t entries = static_cast<size_t>(std::max(states, 0));
  memo_.Reserve(entries);
  plainMemo_.Reserve(entries);
}

// The search is a depth-first walk kept on its own stack, so it can stop
// after any number of states and go on later: the bot spreads a search
// over frames instead of stalling one.
void Planner::Begin(const Corridor& c, const Model& m, const SimState& start, int horizon, int firstAction,
                    const TurnRule& rule, int budget) {
  c_ = &c;
  m_ = &m;
  lookup_.Build(c);
  rule_ = rule;
  horizon_ = horizon;
  firstAction_ = std::max(firstAction, start.k);
  nodes_ = 0;
  budget_ = budget;
  fullBudget_ = budget;
  seek_ = false;
  start_ = start;
  StartPass();
}

bool Planner::Continue(int states) {
  const int stopAt = nodes_ + std::max(states, 1);
  // A child's answer goes to the state that opened it.
  auto answer = [this](int got) {
    if (stack_.empty()) {
      result_ = got;
      return;
    }
    Node& p = stack_.back();
    p.r = std::min(p.r, got);
    ++p.way;
  };
  for (;;) {
    if (stack_.empty()) {
      if (!seek_ && result_ >= horizon_) {
        plainMemo_.swap(memo_);
        plainResult_ = result_;
        seek_ = true;
        budget_ = fullBudget_ / 4;
        StartPass();
        continue;
      }
      if (seek_ && !plainMemo_.empty()) {
        if (result_ < horizon_) {
          memo_.swap(plainMemo_);
          result_ = plainResult_;
        }
        plainMemo_.Clear();
      }
      return true;
    }
    if (nodes_ >= stopAt) return false;
    Node& n = stack_.back();
    bool finished = n.action >= 5 || n.best >= horizon_;
    if (!finished && n.way == 0 && n.order[n.action] != Act::None &&
        (!n.decision || nodes_ - passStartNodes_ > budget_))
      finished = true;
    if (finished) {
      memo_.Set(n.key, {static_cast<int16_t>(n.best), n.bestAct});
      int got = n.best;
      stack_.pop_back();
      answer(got);
      continue;
    }
    Act a = n.order[n.action];
    if (n.way >= (n.fork ? 2 : 1)) {
      if (n.valid && n.r > n.best) {
        n.best = n.r;
        n.bestAct = a;
      }
      ++n.action;
      n.way = 0;
      n.r = horizon_;
      n.valid = true;
      continue;
    }
    // At a fork's draw the plan has to hold whichever branch comes.
    SimState next = n.s;
    next.forkWay = n.fork ? n.way : -1;
    if (!StepIn(*c_, TableLook{lookup_}, *m_, rule_, next, a)) {
      n.valid = false;
      n.way = 2;
      continue;
    }
    int got;
    if (next.dead) {
      got = next.k;
    } else if (next.k >= horizon_ || next.beyond) {
      got = horizon_;
    } else {
      bool decision = false, fork = false;
      uint64_t key = 0;
      got = Descend(next, decision, fork, key);
      if (got < 0) {
        Open(next, decision, fork, key);  // n is not used past here: the stack may have moved
        continue;
      }
    }
    n.r = std::min(n.r, got);
    ++n.way;
  }
}

Plan Planner::Result() const {
  Plan plan;
  plan.survived = result_;
  // Read the choices back along the way they lead.
  SimState s = start_;
  while (s.k < horizon_ && !s.dead && !s.beyond) {
    bool fork = ReachesForkIn(*c_, TableLook{lookup_}, *m_, s);
    Act a = Act::None;
    bool decision = s.k >= firstAction_ && ((s.k - firstAction_) & 1) == 0;
    if (decision || fork) {
      const Entry* e = memo_.Find(Key(s));
      if (!e) break;
      a = e->best;
    }
    if (a != Act::None) plan.actions.push_back({s.k, a});
    if (fork) break;  // what follows depends on the draw
    if (!StepIn(*c_, TableLook{lookup_}, *m_, rule_, s, a)) StepIn(*c_, TableLook{lookup_}, *m_, rule_, s, Act::None);
  }
  return plan;
}

Plan Planner::Search(const Corridor& c, const Model& m, const SimState& start, int horizon, int firstAction,
                     const TurnRule& rule, int budget) {
  Begin(c, m, start, horizon, firstAction, rule, budget);
  while (!Continue(1 << 30)) {
  }
  return Result();
}

}  // namespace bot
