/*
 * Holds the table of clip names, lengths and loop flags, and serves it to lookups and to the audio
 * system. The music lengths assume four beats to a bar: 8 bars at 96 beats a minute is 32 * 60 /
 * 96 = 20.0 seconds, and 16 bars at 150 is 64 * 60 / 150 = 25.6.
 */
#include "common/SoundClips.h"

#include "engine/Audio.h"

#include <array>
#include <string>

namespace common {
namespace {

// The music lengths are whole bars so the loops land on the downbeat:
// the menu is 8 bars at 96 beats a minute, the run 16 bars at 150.
constexpr std::array kClips{
    SoundClip{clips::coinPickup, 0.14f, false},  SoundClip{clips::jump, 0.28f, false},
    SoundClip{clips::roll, 0.34f, false},        SoundClip{clips::laneChange, 0.20f, false},
    SoundClip{clips::landing, 0.20f, false},     SoundClip{clips::turn, 0.32f, false},
    SoundClip{clips::crash, 0.95f, false},       SoundClip{clips::crashBright, 0.95f, false},
    SoundClip{clips::revive, 1.30f, false},      SoundClip{clips::powerUp, 0.55f, false},
    SoundClip{clips::powerDown, 0.45f, false},   SoundClip{clips::shieldLoop, 1.60f, true},
    SoundClip{clips::magnetLoop, 1.20f, true},   SoundClip{clips::flypackLoop, 1.00f, true},
    SoundClip{clips::tramcarLoop, 0.80f, true},  SoundClip{clips::highScore, 1.80f, false},
    SoundClip{clips::fanfare, 0.90f, false},     SoundClip{clips::chestOpen, 1.60f, false},
    SoundClip{clips::unlock, 1.90f, false},      SoundClip{clips::slideIn, 0.30f, false},
    SoundClip{clips::skillReady, 0.60f, false},  SoundClip{clips::uiClick, 0.07f, false},
    SoundClip{clips::popup, 0.22f, false},       SoundClip{clips::scoreTick, 0.06f, false},
    SoundClip{clips::startJingle, 1.40f, false}, SoundClip{clips::musicMenu, 20.0f, true},
    SoundClip{clips::musicRun, 25.6f, true},
};

}  // namespace

std::span<const SoundClip> SoundClips() { return kClips; }

// Compares names exactly, in table order. The result points into the constant table, so it stays
// valid and is not the caller's to free; an unknown name gives null.
const SoundClip* FindSoundClip(std::string_view name) {
  for (const SoundClip& c : kClips)
    if (c.name == name) return &c;
  return nullptr;
}

void RegisterSoundClips(engine::AudioSystem& audio) {
  // Only the name and length are passed on; the loop flag stays in the table.
  for (const SoundClip& c : kClips) audio.RegisterClip(std::string(c.name), c.seconds);
}

}  // namespace common
