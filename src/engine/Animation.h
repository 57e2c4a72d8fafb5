// Named animation clips with length, play, cross-fade, queueing and speed.
// The engine only keeps time and weights; the front end poses models from
// the clip names and times. The runner figure understands clips whose names
// contain (any case): "run", "jump", "roll", "dodgeleft"/"dodgeright" (a lane
// change; also "left"/"right" alone), "turnleft"/"turnright", "stumble",
// "death" (or "die"), "idle", "fly" (jetpack), "land", "hang"; the strongest
// weights blend, so cross-fades show as blends.
#pragma once

#include "engine/Component.h"

#include <string>
#include <vector>

namespace engine {

struct AnimationState {
  std::string name;
  float length = 1.0f;
  float time = 0.0f;
  float speed = 1.0f;
  float weight = 0.0f;
  bool loop = false;
  bool enabled = false;   // playing
  float fadeTarget = 0.0f;
  float fadeRate = 0.0f;  // weight per second towards fadeTarget
  float normalizedTime() const { return length > 0.0f ? time / length : 0.0f; }
};

class Animation : public Component {
 public:
  Animation() { SetTicks(true, false); }

  void AddClip(const std::string& name, float length, bool loop = false);
  bool HasClip(const std::string& name) const { return State(name) != nullptr; }
  AnimationState* State(const std::string& name);
  const AnimationState* State(const std::string& name) const;
  // The clip's length in seconds; 0 for an unknown clip.
  float ClipLength(const std::string& name) const;

  // Plays at once, stopping the others. False for an unknown clip.
  bool Play(const std::string& name);
  // Fades the clip in over fadeLength and the others out.
  void CrossFade(const std::string& name, float fadeLength = 0.3f);
  // Plays after the current clip ends (a cross-fade when fadeLength > 0).
  void PlayQueued(const std::string& name, float fadeLength = 0.0f);
  void Stop();
  void Stop(const std::string& name);
  bool IsPlaying(const std::string& name) const;
  bool isPlaying() const;
  // The playing clip with the largest weight, or empty.
  std::string CurrentClip() const;
  const std::vector<AnimationState>& states() const { return states_; }

  void Update() override;
  // Advances by dt without needing the frame loop (for tests and previews).
  void Advance(float dt);

 private:
  std::vector<AnimationState> states_;
  struct Queued {
    std::string name;
    float fade;
  };
  std::vector<Queued> queue_;
};

}  // namespace engine
