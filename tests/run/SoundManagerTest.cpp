// The music through a whole round of the game, by the same touches a
// player makes: the menu's loop, the jingle and the run's loop, silence at
// a death, the return after a revive, the menu again after declining, the
// duck while paused; and the clicks and popups of the screens.
#include "run/SoundManager.h"

#include "common/SoundClips.h"
#include "engine/Audio.h"
#include "ui/PlayFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Shot = engine::AudioSystem::OneShot;

struct SoundManagerFixture : ui_test::PlayFixture {
  SoundManager* sound = nullptr;
  void SetUp() override {
    sound = SoundManager::Instance();
    ASSERT_NE(sound, nullptr);
  }
  // A paused source counts as on too, so music that is merely held does not pass for stopped.
  static bool On(const engine::AudioSource* s) { return s->isPlaying() || s->isPaused(); }
  // Takes all waiting one-shots, not just those of the clip asked for, so a second call covers
  // only what has sounded since.
  int Count(std::string_view clip) {
    int n = 0;
    for (const Shot& s : e.audio().TakeOneShots()) n += s.clip == clip;
    return n;
  }
};

TEST_F(SoundManagerFixture, TheMenuLoopFadesInAndTheRunTakesOverWithTheJingle) {
  engine::AudioSource* menu = sound->menuMusic;
  engine::AudioSource* run = sound->runMusic;
  ASSERT_TRUE(menu && run);
  EXPECT_EQ(menu->clip, common::clips::musicMenu);
  EXPECT_TRUE(menu->loop && run->loop);
  EXPECT_TRUE(menu->isPlaying());
  EXPECT_FALSE(On(run));
  Seconds(2.0);
  EXPECT_FLOAT_EQ(menu->volume, sound->menuMusicVolume);

  // Throws away what sounded before the tap, so that the count below belongs to the tap alone.
  e.audio().TakeOneShots();
  // Heard at the tap, before the intro has run.
  ASSERT_TRUE(Tap("FrontUI", "PlayButton"));
  EXPECT_EQ(Count(common::clips::startJingle), 1);
  EXPECT_TRUE(run->isPlaying());
  EXPECT_LT(run->time(), 0.1f) << "the run's loop starts from the top";
  EXPECT_LT(run->volume, 0.5f * sound->runMusicVolume) << "the jingle leads";
  ASSERT_GT(FramesUntil([this] { return Running(); }), 0);
  Seconds(2.0);
  EXPECT_FALSE(On(menu));
  EXPECT_FLOAT_EQ(run->volume, sound->runMusicVolume);
}

TEST_F(SoundManagerFixture, ADeathSilencesTheRunsLoopAndARevivesBringsItBackWhereItWas) {
  Play();
  Seconds(2.0);
  engine::AudioSource* run = sound->runMusic;
  Die();
  Seconds(1.3);
  // Silence here means volume zero on a source that still plays; stopping it would lose the place
  // in the loop.
  EXPECT_EQ(run->volume, 0.0f);
  EXPECT_TRUE(run->isPlaying()) << "held, to come back in its place";
  float at = run->time();

  ASSERT_TRUE(Tap("SaveMePopup", "WatchVideoBtn"));
  Seconds(0.9);
  EXPECT_EQ(run->volume, 0.0f) << "the revive's own sound comes first";
  // The revive's countdown has to end first. The limit is 300 frames, five seconds at sixty a
  // second.
  ASSERT_GT(FramesUntil([this] { return !game->isPaused() && Running(); }, 60 * 5), 0);
  Seconds(2.5);
  EXPECT_FLOAT_EQ(run->volume, sound->runMusicVolume);
  EXPECT_GT(run->time(), at) << "it went on, not back to the top";
}

TEST_F(SoundManagerFixture, DecliningTheReviveBringsBackTheMenuLoopAndStopsTheRunsLoop) {
  Play();
  Die();
  Seconds(1.2);
  ASSERT_TRUE(Tap("SaveMePopup", "CancelButton"));
  ASSERT_GT(FramesUntil([this] { return game->IsInTopMenu.Value(); }), 0);
  Seconds(1.0);
  EXPECT_TRUE(sound->menuMusic->isPlaying());
  // Unlike after a death with the offer still open, nothing will return to this loop, so it must
  // be neither playing nor paused.
  EXPECT_FALSE(On(sound->runMusic));
}

TEST_F(SoundManagerFixture, ThePauseDucksTheMusicAndTheResumeLiftsIt) {
  Play();
  Seconds(2.0);
  ASSERT_TRUE(Tap("IngameUI", "PauseButton"));
  ASSERT_TRUE(game->isPaused());
  Seconds(0.5);
  // The ducked level is a share of the run's full volume, so either field can be retuned without
  // changing the test.
  EXPECT_FLOAT_EQ(sound->runMusic->volume, sound->runMusicVolume * sound->pausedMusicLevel);
  ASSERT_TRUE(Tap("PauseUI", "ResumeButton"));
  // The button does not have to lift the pause at once, so up to five seconds are allowed before
  // the volume is checked.
  ASSERT_GT(FramesUntil([this] { return !game->isPaused(); }, 60 * 5), 0);
  Seconds(0.5);
  EXPECT_FLOAT_EQ(sound->runMusic->volume, sound->runMusicVolume);
}

TEST_F(SoundManagerFixture, ButtonsClickAndPopupsOpenWithASound) {
  e.audio().TakeOneShots();
  ASSERT_TRUE(Tap("FrontUI", "SettingsButton"));
  Frame();
  // Taken once and counted for both clips in one pass, because a second take would no longer find
  // these shots.
  std::vector<Shot> shots = e.audio().TakeOneShots();
  int clicks = 0, popups = 0;
  for (const Shot& s : shots) {
    clicks += s.clip == common::clips::uiClick;
    popups += s.clip == common::clips::popup;
  }
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(popups, 1);
  // A touch dragged off a button is no click.
  auto p = ::ui::ButtonScreenPoint("SettingsPopup", "CloseButton");
  ASSERT_TRUE(p);
  // The same id in all three calls makes them one touch.
  e.input().TouchDown(99, *p);
  Frame();
  e.input().TouchMove(99, *p + engine::Vec2(0.0f, 400.0f));
  Frame();
  // Released where the last move ended, 400 units from the button, so the press began on it but
  // did not end there.
  e.input().TouchUp(99, *p + engine::Vec2(0.0f, 400.0f));
  Frame();
  EXPECT_EQ(Count(common::clips::uiClick), 0);
}

}  // namespace
