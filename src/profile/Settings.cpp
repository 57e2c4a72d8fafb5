/*
 * Keeps the sound switch in step with the stored preference and the listener volume. Without a
 * current engine it changes in memory only.
 */
#include "profile/Settings.h"

#include "common/SingleInstance.h"
#include "engine/Engine.h"

namespace {
constexpr const char* kSoundKey = "OPTION_SOUND";
}

Settings& Settings::Instance() { return common::Service<Settings>(); }

Settings::Settings() {
  // A missing key falls back to 1, so sound starts on.
  if (engine::Engine* e = engine::Engine::CurrentOrNull()) soundEnabled_ = e->prefs().GetInt(kSoundKey, 1) != 0;
  ApplyVolume();
}

void Settings::SetSoundEnabled(bool on) {
  soundEnabled_ = on;
  // Written after the frame, off the main thread, like every preference.
  if (engine::Engine* e = engine::Engine::CurrentOrNull()) e->prefs().SetInt(kSoundKey, on ? 1 : 0);
  ApplyVolume();
}

void Settings::ApplyVolume() const {
  if (engine::Engine* e = engine::Engine::CurrentOrNull()) e->audio().listenerVolume = soundEnabled_ ? 1.0f : 0.0f;
}
