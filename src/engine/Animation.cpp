/*
 * Runs a list of named animation states, each with its own time and weight, and a queue of clips
 * to start later. Play switches at once, while CrossFade only sets target weights and a rate that
 * Advance applies step by step. Advance also wraps looping clips, ends the others and starts the
 * next queued clip; Update calls it with the frame's time.
 */
#include "engine/Animation.h"

#include "engine/Engine.h"
#include "engine/Log.h"

namespace engine {

void Animation::AddClip(const std::string& name, float length, bool loop) {
  // Adding a known name changes only length and loop; a clip in progress keeps its time and
  // weight.
  if (AnimationState* s = State(name)) {
    s->length = length;
    s->loop = loop;
    return;
  }
  AnimationState s;
  s.name = name;
  s.length = length;
  s.loop = loop;
  states_.push_back(s);
}

// The pointer is good only until AddClip appends another state, which may move the whole vector.
AnimationState* Animation::State(const std::string& name) {
  for (AnimationState& s : states_)
    if (s.name == name) return &s;
  return nullptr;
}

const AnimationState* Animation::State(const std::string& name) const {
  for (const AnimationState& s : states_)
    if (s.name == name) return &s;
  return nullptr;
}

float Animation::ClipLength(const std::string& name) const {
  const AnimationState* s = State(name);
  return s ? s->length : 0.0f;
}

bool Animation::Play(const std::string& name) {
  AnimationState* target = State(name);
  if (!target) {
    Log::Warning("The animation state " + name + " could not be played because it couldn't be found!");
    return false;
  }
  for (AnimationState& s : states_) {
    if (&s == target) continue;
    s.enabled = false;
    s.weight = 0.0f;
    s.fadeRate = 0.0f;
  }
  target->enabled = true;
  target->time = 0.0f;
  target->weight = 1.0f;
  target->fadeTarget = 1.0f;
  target->fadeRate = 0.0f;
  return true;
}

void Animation::CrossFade(const std::string& name, float fadeLength) {
  AnimationState* target = State(name);
  if (!target) {
    Log::Warning("The animation state " + name + " could not be played because it couldn't be found!");
    return;
  }
  if (fadeLength <= 0.0f) {
    Play(name);
    return;
  }
  // With fadeLength 0.25 the rate is 4 per second, so a clip at weight 0.5 fades out in 0.125 s,
  // not the full length.
  float rate = 1.0f / fadeLength;
  for (AnimationState& s : states_) {
    if (&s == target) continue;
    if (s.enabled) {
      s.fadeTarget = 0.0f;
      s.fadeRate = rate;
    }
  }
  // A clip still fading out keeps its time and weight, so fading it back in doesn't jump.
  if (!target->enabled || target->weight <= 0.0f) target->time = 0.0f;
  // A non-looping clip can run past its end while fading out; without this restart Advance would
  // end it on its next step.
  if (!target->loop && target->enabled && target->time >= target->length) target->time = 0.0f;
  target->enabled = true;
  target->fadeTarget = 1.0f;
  target->fadeRate = rate;
}

void Animation::PlayQueued(const std::string& name, float fadeLength) {
  if (!State(name)) {
    Log::Warning("The animation state " + name + " could not be queued because it couldn't be found!");
    return;
  }
  if (!isPlaying()) {
    if (fadeLength > 0.0f)
      CrossFade(name, fadeLength);
    else
      Play(name);
    return;
  }
  queue_.push_back({name, fadeLength});
}

void Animation::Stop() {
  for (AnimationState& s : states_) {
    s.enabled = false;
    s.weight = 0.0f;
    s.time = 0.0f;
  }
  queue_.clear();
}

void Animation::Stop(const std::string& name) {
  if (AnimationState* s = State(name)) {
    s->enabled = false;
    s->weight = 0.0f;
    s->time = 0.0f;
  }
}

bool Animation::IsPlaying(const std::string& name) const {
  const AnimationState* s = State(name);
  return s && s->enabled;
}

bool Animation::isPlaying() const {
  for (const AnimationState& s : states_)
    if (s.enabled) return true;
  return false;
}

std::string Animation::CurrentClip() const {
  const AnimationState* best = nullptr;
  for (const AnimationState& s : states_)
    if (s.enabled && (!best || s.weight > best->weight)) best = &s;
  return best ? best->name : std::string();
}

void Animation::Update() { Advance(engine().time().deltaTime()); }

void Animation::Advance(float dt) {
  bool endedNonLoop = false;
  for (AnimationState& s : states_) {
    if (!s.enabled) continue;
    s.time += dt * s.speed;
    if (s.fadeRate > 0.0f) {
      s.weight = MoveTowards(s.weight, s.fadeTarget, s.fadeRate * dt);
      if (s.weight == s.fadeTarget) s.fadeRate = 0.0f;
      if (s.fadeTarget == 0.0f && s.weight <= 0.0f) {
        s.enabled = false;
        continue;
      }
    }
    // The fadeTarget test exempts clips that are fading out: they run on past their end until the
    // weight reaches zero.
    if (!s.loop && s.length >= 0.0f && s.time >= s.length && s.fadeTarget > 0.0f) {
      s.time = s.length;
      s.enabled = false;
      s.weight = 0.0f;
      endedNonLoop = true;
    } else if (s.loop && s.length > 0.0f && s.time >= s.length) {
      // A loop of 0.8 s that reaches 0.9 s goes on from 0.1 s, so the overshoot isn't lost.
      s.time = Repeat(s.time, s.length);
    }
  }
  // endedNonLoop lets the queue go on while another clip is still fading out; a loop playing alone
  // holds it back.
  if (!queue_.empty() && (endedNonLoop || !isPlaying())) {
    Queued next = queue_.front();
    queue_.erase(queue_.begin());
    if (next.fade > 0.0f)
      CrossFade(next.name, next.fade);
    else
      Play(next.name);
  }
}

}  // namespace engine
