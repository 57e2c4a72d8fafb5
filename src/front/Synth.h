// The game's sounds, made from scratch at start-up: small chiptune-style
// recipes (band-limited oscillators, filtered noise, envelopes) for every
// clip in common/SoundClips.h. No sample files ship with the game, so
// nothing here needs loading and every build sounds the same.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

namespace front {

// Mono samples in [-1, 1] of the named clip at the given rate, exactly
// round(seconds x rate) long; loops are made to wrap without a seam. Empty
// for a name without a recipe.
std::vector<float> SynthesizeClip(std::string_view name, int sampleRate);

// One clip made a stretch at a time, so the long music loops can be made
// over several frames instead of stalling the first one. Each Step renders
// the notes that start in the next kPassSeconds; the result is the same as
// SynthesizeClip's.
class ClipSynth {
 public:
  static constexpr double kPassSeconds = 0.5;
  ClipSynth(std::string_view name, int sampleRate);
  ~ClipSynth();
  ClipSynth(const ClipSynth&) = delete;
  ClipSynth& operator=(const ClipSynth&) = delete;
  // True once every note is in.
  bool Step();
  bool done() const;
  // Finishes what is left and hands over the levelled samples.
  std::vector<float> Take();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// Whether a recipe exists (the clip list and the recipes must agree).
bool HasRecipe(std::string_view name);

}  // namespace front
