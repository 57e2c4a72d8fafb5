/*
 * Checks that the stored sound choice and the listener volume move together, both when the switch
 * is turned off, which writes 0 and mutes at once, and when a stored 0 is picked up as the
 * settings are loaded.
 */
#include "profile/Settings.h"
#include "TestEngine.h"

#include "engine/Engine.h"

#include <gtest/gtest.h>

TEST(Settings, TheSoundSwitchIsStoredAtOnceAndSetsTheVolume) {
  engine::Engine e{testing_support::TestOptions()};
  Settings& settings = Settings::Instance();
  EXPECT_TRUE(settings.soundEnabled()) << "on by default";
  EXPECT_EQ(e.audio().listenerVolume, 1.0f);
  settings.SetSoundEnabled(false);
  EXPECT_EQ(e.prefs().GetInt("OPTION_SOUND", -1), 0);
  EXPECT_EQ(e.audio().listenerVolume, 0.0f);
}

TEST(Settings, AStoredChoiceIsAppliedWhenLoaded) {
  engine::Engine e{testing_support::TestOptions()};
  e.prefs().SetInt("OPTION_SOUND", 0);
  // Raised first, so the 0 expected below can come only from loading the stored choice.
  e.audio().listenerVolume = 1.0f;
  EXPECT_FALSE(Settings::Instance().soundEnabled());
  EXPECT_EQ(e.audio().listenerVolume, 0.0f);
}
