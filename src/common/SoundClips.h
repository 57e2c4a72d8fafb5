// Every sound the game plays, by the clip name game code asks for. The
// samples are made by the front end's synthesizer from nothing but these
// names; the lengths live here, on the game side, so that a headless run
// stops its non-looping sources at the very moment a speaker would.
//
// A name here and a recipe in the synthesizer go together: a test checks
// that each one is rendered to exactly this length.
#pragma once

#include <span>
#include <string_view>

namespace engine {
class AudioSystem;
}

namespace common {

struct SoundClip {
  std::string_view name;
  float seconds;  // the rendered length at pitch 1
  bool loop;      // made to wrap without a seam
};

namespace clips {
// The runner.
inline constexpr std::string_view coinPickup = "coinPickup";  // bright blip; callers raise its pitch along a streak
inline constexpr std::string_view jump = "jump";              // springy upward chirp
inline constexpr std::string_view roll = "roll";              // low sliding swish
inline constexpr std::string_view laneChange = "laneChange";  // short air whoosh
inline constexpr std::string_view landing = "landing";        // soft thud of feet on the ground
inline constexpr std::string_view turn = "turn";              // sweeping whoosh round a corner
inline constexpr std::string_view crash = "crash";            // the hit that ends a run (deep)
inline constexpr std::string_view crashBright = "crashBright";  // the same crash, higher and lighter
inline constexpr std::string_view revive = "revive";          // shimmering rise back to life
// Power-ups.
inline constexpr std::string_view powerUp = "powerUp";          // rising arpeggio on a pickup
inline constexpr std::string_view powerDown = "powerDown";      // falling arpeggio as one wears off
inline constexpr std::string_view shieldLoop = "shieldLoop";    // humming bubble
inline constexpr std::string_view magnetLoop = "magnetLoop";    // wobbling electric buzz
inline constexpr std::string_view flypackLoop = "flypackLoop";  // rushing thrust
inline constexpr std::string_view tramcarLoop = "tramcarLoop";  // rattling wheels on rails
// Rewards and the screens.
inline constexpr std::string_view highScore = "highScore";    // the fanfare of a new best
inline constexpr std::string_view fanfare = "fanfare";        // short fanfare of a mission or reward banner
inline constexpr std::string_view chestOpen = "chestOpen";    // a box bursting open: a pop, a sparkle and a chord
inline constexpr std::string_view unlock = "unlock";          // a shimmering flourish: a new runner or a best score on show
inline constexpr std::string_view slideIn = "slideIn";        // a tip or letter banner sliding in
inline constexpr std::string_view skillReady = "skillReady";  // two-note chime: the skill meter is full
inline constexpr std::string_view uiClick = "uiClick";        // a button press
inline constexpr std::string_view popup = "popup";            // a popup opening
inline constexpr std::string_view scoreTick = "scoreTick";    // one tick of the game-over count
inline constexpr std::string_view startJingle = "startJingle";  // the run is on
// Music.
inline constexpr std::string_view musicMenu = "musicMenu";  // gentle menu loop
inline constexpr std::string_view musicRun = "musicRun";    // driving run loop
}  // namespace clips

// Every clip, in a fixed order (the synthesizer's bank follows it).
std::span<const SoundClip> SoundClips();
const SoundClip* FindSoundClip(std::string_view name);
// Tells the audio state how long each clip lasts.
void RegisterSoundClips(engine::AudioSystem& audio);

}  // namespace common
