// The game's audio state as the speaker hears it: an engine and its
// AudioSources stepped a frame at a time, the follower between frames, and
// a frame's worth of mixing after each. The bank holds plain shapes at the
// catalogue's lengths: a flat level, and for a few clips a ramp whose
// value tells how far into the clip the mixer is.
#include "common/SoundClips.h"
#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "front/AudioFollower.h"
#include "front/AudioMixer.h"

#include "TestEngine.h"
#include "run/SoundManager.h"
#include "ui/PlayFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 48000;
constexpr int kFrame = kRate / 60;  // mixed samples a frame at 60 Hz

// A clip's place in the catalogue is also its number in the mixer and the follower. The result is
// -1 for a name that is not in the catalogue.
int Index(std::string_view name) {
  auto clips = common::SoundClips();
  for (size_t i = 0; i < clips.size(); ++i)
    if (clips[i].name == name) return static_cast<int>(i);
  return -1;
}

bool Ramped(std::string_view name) {
  return name == common::clips::musicMenu || name == common::clips::scoreTick;
}

// The follower is built from the mixer, and members are built in the order they are declared, so
// the mixer has to stay above it. The bank has one entry for each clip of the catalogue, in the
// same order.
struct FollowerFixture : ::testing::Test {
  engine::Engine e{testing_support::TestOptions()};
  std::vector<std::vector<float>> bank;
  front::AudioMixer mixer{kRate, static_cast<int>(common::SoundClips().size())};
  front::AudioFollower follower{mixer};
  std::vector<float> out;  // the last frame's left channel

  void SetUp() override {
    common::RegisterSoundClips(e.audio());
    for (const common::SoundClip& c : common::SoundClips()) {
      auto n = static_cast<size_t>(std::lround(c.seconds * kRate));
      std::vector<float> s(n, 0.5f);
      // The ramp climbs from 0 towards 0.9 over the clip, so a sample divided by 0.9 is the
      // fraction played: 0.45 means halfway.
      if (Ramped(c.name))
        for (size_t i = 0; i < n; ++i) s[i] = 0.9f * static_cast<float>(i) / static_cast<float>(n);
      bank.push_back(std::move(s));
    }
    for (size_t i = 0; i < bank.size(); ++i) mixer.SendClip(static_cast<int>(i), bank[i]);
    // The follower holds back clips that are not marked ready, so without this call the tests
    // would hear nothing.
    follower.MarkAllReady();
  }
  engine::AudioSource* Source(const std::string& clip, bool loop = false) {
    auto* s = e.scene().CreateObject(clip)->AddComponent<engine::AudioSource>();
    s->clip = clip;
    s->loop = loop;
    return s;
  }
  // One game frame, then what the card plays until the next.
  void Frame() {
    // The order matters: the engine moves the sources on, the follower passes their new state to
    // the mixer, and only then is the sound for this frame made. Rendering earlier would let the
    // speaker lag a frame behind.
    e.Frame(1.0 / 60);
    follower.Follow(e);
    std::vector<float> stereo(2 * kFrame);
    mixer.Render(stereo.data(), kFrame);
    out.assign(kFrame, 0.0f);
    // The mix is interleaved, left then right, so the left channel is at the even places.
    for (int i = 0; i < kFrame; ++i) out[static_cast<size_t>(i)] = stereo[static_cast<size_t>(2 * i)];
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  float Peak() const {
    float p = 0.0f;
    for (float v : out) p = std::max(p, std::abs(v));
    return p;
  }
  bool Heard() const { return Peak() > 0.0f; }
  // The frame's last sample, past any ramp.
  float Level() const { return out.back(); }
  // Where the mixer is in a ramped clip, in seconds.
  float RampSeconds(std::string_view clip) const {
    // The clip must be in the catalogue, be one of the ramped ones and play alone at full volume;
    // otherwise the level does not tell the time.
    const common::SoundClip* c = common::FindSoundClip(clip);
    return Level() / 0.9f * c->seconds;
  }
};

TEST_F(FollowerFixture, ASourceStopsOnTheSpeakerWhenItStopsHeadless) {
  struct Case {
    const char* clip;
    float pitch;
  };
  // The pitches change how long a clip lasts: at 2 it takes half its length, at 0.8 a quarter
  // longer. The engine's clock and the mixer have to agree in each case.
  for (Case c : {Case{"powerUp", 1.0f}, Case{"powerUp", 2.0f}, Case{"crash", 0.8f}, Case{"uiClick", 1.0f}}) {
    SCOPED_TRACE(std::string(c.clip) + " at " + std::to_string(c.pitch));
    engine::AudioSource* s = Source(c.clip);
    s->pitch = c.pitch;
    s->Play();
    int headless = 0, heard = 0;
    for (int i = 0; i < 200; ++i) {
      Frame();
      headless += s->isPlaying();
      heard += Heard();
    }
    EXPECT_GT(heard, 0);
    // A clip usually ends inside a frame, so the two counts may differ by one.
    EXPECT_LE(std::abs(heard - headless), 1) << "frames playing: " << headless << " headless, " << heard << " heard";
    EXPECT_EQ(mixer.ActiveVoices(), 0);
  }
}

TEST_F(FollowerFixture, StoppedMutedOrTurnedDownMidClipTheSpeakerFollowsWithinAFrame) {
  engine::AudioSource* s = Source("musicRun", true);
  s->Play();
  Frames(3);
  EXPECT_FLOAT_EQ(Level(), 0.5f);
  s->volume = 0.4f;
  Frame();
  // The flat level of 0.5 times the volume of 0.4. The last sample is read, so a short ramp at the
  // start of the frame does not show.
  EXPECT_FLOAT_EQ(Level(), 0.2f);
  s->mute = true;
  Frame();
  EXPECT_EQ(Level(), 0.0f);
  s->mute = false;
  Frame();
  EXPECT_FLOAT_EQ(Level(), 0.2f);
  s->Stop();
  Frame();
  // A stopped source must also give its voice back, not just turn silent.
  EXPECT_EQ(Level(), 0.0f);
  EXPECT_EQ(mixer.ActiveVoices(), 0);
  // Played again: from the top.
  s->Play();
  Frame();
  EXPECT_FLOAT_EQ(Level(), 0.2f);
}

TEST_F(FollowerFixture, ListenerVolumeZeroSilencesSourcesAndOneShotsAndOneBringsThemBack) {
  engine::AudioSource* s = Source("musicRun", true);
  s->Play();
  Frame();
  e.audio().listenerVolume = 0.0f;
  // Asked for while the listener is silent, this coin must not turn up once the volume is back.
  e.audio().QueueOneShot("coinPickup", 1.0f, 1.0f);
  Frame();
  EXPECT_EQ(Level(), 0.0f);
  // Half a second is longer than the coin's 0.14 s. What is heard afterwards at 0.5 can then be
  // the loop alone; a coin held back until now would add to it.
  Frames(30);
  EXPECT_FALSE(Heard());
  e.audio().listenerVolume = 1.0f;
  Frame();
  EXPECT_NEAR(Level(), 0.5f, 1e-3f) << "the loop, and not the coin asked for in silence";
}

TEST_F(FollowerFixture, OneShotsAreHeardOnceAndAnUnknownNameIsReportedOnce) {
  engine::LogCapture log;
  e.audio().QueueOneShot("coinPickup", 0.5f, 1.0f);
  e.audio().QueueOneShot("coinPickup", 0.5f, 1.0f);
  e.audio().QueueOneShot("noSuchSound", 1.0f, 1.0f);
  e.audio().QueueOneShot("noSuchSound", 1.0f, 1.0f);
  Frame();
  // The queue is emptied of the unknown name as well, so it is not tried again on later frames.
  EXPECT_EQ(e.audio().PendingOneShots(), 0u);
  EXPECT_FLOAT_EQ(Level(), 0.5f) << "two coins at 0.5 of a flat 0.5";
  // Asking twice for one clip gives two voices that add up, each 0.25, and neither replaces the
  // other.
  EXPECT_EQ(mixer.ActiveVoices(), 2);
  int reports = 0;
  for (const auto& entry : log.Entries()) reports += entry.message.find("noSuchSound") != std::string::npos;
  EXPECT_EQ(reports, 1);
  // 12 frames are 0.2 s, enough for both coins to run out.
  Frames(12);  // 0.14 s of coin
  EXPECT_FALSE(Heard());
}

TEST_F(FollowerFixture, AScoreTickPlayedAgainBeforeItEndedStartsAgainFromTheTop) {
  engine::AudioSource* s = Source("scoreTick");
  s->Play();
  Frame();
  Frame();
  float later = RampSeconds("scoreTick");
  // Two frames put the ramp at about 0.033 s. After the restart one frame gives about 0.017 s, so
  // the two limits tell a restart from a clip that simply went on, which would be near 0.05 s.
  EXPECT_GT(later, 0.025f);
  s->Play();
  Frame();
  EXPECT_LT(RampSeconds("scoreTick"), 0.02f);
}

TEST_F(FollowerFixture, ASourceThatGoesAwayIsSilencedAndOneThatComesBackIsPickedUpWhereItIs) {
  engine::AudioSource* s = Source("musicMenu", true);
  s->Play();
  // One second of play, so that the place it comes back to is clearly different from the start.
  Frames(60);
  s->gameObject()->SetActive(false);
  Frame();
  EXPECT_EQ(Level(), 0.0f);
  EXPECT_EQ(mixer.ActiveVoices(), 0);
  // The follower forgets a source that is no longer active instead of keeping it as a silent one.
  EXPECT_EQ(follower.FollowedCount(), 0u);
  s->gameObject()->SetActive(true);
  // By now the mixer must have joined at the source's own time; starting the clip over would put
  // the ramp near zero.
  Frames(2);
  // Headless its time stood still while it was away: one second in.
  EXPECT_NEAR(RampSeconds("musicMenu"), s->time(), 0.02f);
  EXPECT_GT(s->time(), 0.95f);

  e.scene().Destroy(s->gameObject());
  Frame();
  EXPECT_EQ(Level(), 0.0f);
  EXPECT_EQ(follower.FollowedCount(), 0u);
}

TEST_F(FollowerFixture, APausedSourceHoldsItsPlace) {
  engine::AudioSource* s = Source("musicMenu", true);
  s->Play();
  Frames(30);
  float at = RampSeconds("musicMenu");
  s->Pause();
  Frames(30);
  EXPECT_EQ(Level(), 0.0f);
  s->UnPause();
  Frame();
  // One frame further than before the pause. Had the 30 paused frames counted, the ramp would be
  // half a second ahead, far outside the tolerance.
  EXPECT_NEAR(RampSeconds("musicMenu"), at + 1.0f / 60, 0.01f);
}

TEST_F(FollowerFixture, ClipsNotMadeYetAreWaitedForAndTheirSourcesJoinWhereTheGameIs) {
  // A second mixer without any clips stands in for the time when they are still being made. The
  // fixture's Frame would step its own mixer, so the loops below go through the same steps by
  // hand.
  front::AudioMixer fresh(kRate, static_cast<int>(bank.size()));
  front::AudioFollower waiting(fresh);
  const int menu = Index(common::clips::musicMenu);
  engine::AudioSource* s = Source("musicMenu", true);
  s->Play();
  e.audio().QueueOneShot("coinPickup", 1.0f, 1.0f);
  std::vector<float> stereo(2 * kFrame);
  // For half a second neither clip can play. The looping source keeps moving on in the engine,
  // while the coin's moment passes and it is dropped.
  for (int i = 0; i < 30; ++i) {
    e.Frame(1.0 / 60);
    waiting.Follow(e);
    fresh.Render(stereo.data(), kFrame);
  }
  EXPECT_EQ(fresh.ActiveVoices(), 0);
  // The samples go to the mixer before the clip is marked ready, because from then on the follower
  // may start it.
  fresh.SendClip(menu, bank[static_cast<size_t>(menu)]);
  waiting.MarkReady(menu);
  e.Frame(1.0 / 60);
  waiting.Follow(e);
  fresh.Render(stereo.data(), kFrame);
  EXPECT_EQ(fresh.ActiveVoices(), 1) << "the music, not the coin asked for before it could play";
  // The last left sample turned back into seconds: divided by the ramp's 0.9 and multiplied by the
  // clip's 20 s. It has to match the source's time of about half a second, not the moment when the
  // clip arrived.
  EXPECT_NEAR(stereo[2 * kFrame - 2] / 0.9f * 20.0f, s->time(), 0.03f);
}

// The settings popup's sound switch, from the stored choice to the speaker:
// the play scene as the runner builds it, heard through the follower.
TEST(SoundOption, TheStoredChoiceSilencesTheSpeakerFromTheFirstFrameAndThePopupsSwitchTurnsItOnAndOff) {
  const std::string dir = ui_test::FreshDataDir("sound-option");
  {
    // This engine lives in a scope of its own, so the choice is on disk and the engine is gone
    // before the play scene opens the same directory.
    engine::Engine before{testing_support::TestOptions(dir)};
    before.prefs().SetInt("OPTION_SOUND", 0);
    ASSERT_TRUE(before.prefs().Save());
  }
  ui_test::PlayScene play(dir);
  std::vector<std::vector<float>> bank;
  // Every clip is flat here, since this test asks only whether something is heard and not where in
  // the clip it is.
  for (const common::SoundClip& c : common::SoundClips())
    bank.emplace_back(static_cast<size_t>(std::lround(c.seconds * kRate)), 0.5f);
  front::AudioMixer mixer{kRate, static_cast<int>(bank.size())};
  for (size_t i = 0; i < bank.size(); ++i) ASSERT_TRUE(mixer.SendClip(static_cast<int>(i), bank[i]));
  front::AudioFollower follower{mixer};
  follower.MarkAllReady();
  // The loudest sample the card gets over n frames.
  auto heard = [&](int n) {
    // This alone moves the follower and the mixer in this test. Frames stepped elsewhere, such as
    // while waiting for the popup, reach the speaker at the next call.
    float peak = 0.0f;
    std::vector<float> stereo(2 * kFrame);
    for (int i = 0; i < n; ++i) {
      play.Frame();
      follower.Follow(play.e);
      mixer.Render(stereo.data(), kFrame);
      for (float v : stereo) peak = std::max(peak, std::abs(v));
    }
    return peak;
  };

  // Two seconds from the very first frame, so a sound that slips out before the stored choice is
  // applied would show up in the peak.
  EXPECT_EQ(heard(120), 0.0f);
  ASSERT_TRUE(SoundManager::Instance()->menuMusic->isPlaying()) << "the music plays on, unheard";

  ASSERT_TRUE(play.Tap("FrontUI", "SettingsButton"));
  // The popup needs some frames before its switch can be tapped, so the test steps until it can,
  // for at most 120 frames.
  ASSERT_GT(play.FramesUntil([&] { return play.CanTap("SettingsPopup", "SoundToggle"); }, 120), 0);
  ASSERT_TRUE(play.Tap("SettingsPopup", "SoundToggle"));
  // The default of -1 tells a stored choice from one that was never written.
  EXPECT_EQ(play.e.prefs().GetInt("OPTION_SOUND", -1), 1);
  // The music was playing on silently, so two frames are enough to hear it without starting it
  // again.
  EXPECT_GT(heard(2), 0.2f) << "the menu music at its level";

  ASSERT_TRUE(play.Tap("SettingsPopup", "SoundToggle"));
  EXPECT_EQ(play.e.prefs().GetInt("OPTION_SOUND", -1), 0);
  heard(1);  // the fade down, shorter than a frame
  EXPECT_EQ(heard(30), 0.0f);
  std::filesystem::remove_all(dir);
}

}  // namespace
