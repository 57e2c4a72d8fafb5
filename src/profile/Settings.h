// The sound switch. It lives in the preferences ("OPTION_SOUND", 1 on, 0
// off), not in the profile, so it is stored the moment it changes and a
// damaged profile never silences or unsilences the game.
#pragma once

class Settings {
 public:
  // The application's settings, loaded on first use.
  static Settings& Instance();
  Settings();

  bool soundEnabled() const { return soundEnabled_; }
  // Stores the choice at once and sets the listener volume.
  void SetSoundEnabled(bool on);

 private:
  void ApplyVolume() const;
  bool soundEnabled_ = true;
};
