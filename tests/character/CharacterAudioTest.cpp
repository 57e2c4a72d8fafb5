// The runner's sounds in the play scene: what each move, coin and power-up
// asks the audio state for, and what stays quiet (the menu, a death, a
// short hop).
#include "character/CharacterAudio.h"

#include "common/SoundClips.h"
#include "engine/Audio.h"
#include "pickups/CharacterAttachmentCollection.h"
#include "pickups/Shield.h"
#include "profile/PlayerInfo.h"
#include "progression/CharacterScreenManager.h"
#include "ui/PlayFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using engine::AudioSystem;
using Shot = AudioSystem::OneShot;

struct CharacterAudioFixture : ui_test::PlayFixture {
  CharacterAudio* audio = nullptr;
  void SetUp() override {
    audio = CharacterAudio::Instance();
    ASSERT_NE(audio, nullptr);
  }
  // Hands over the sounds asked for since the last call and empties the list, which is why tests
  // call it and drop the result before the step they measure.
  std::vector<Shot> Take() { return e.audio().TakeOneShots(); }
  // Static so that the voice test, which builds its own scenes and has no fixture, can use it too.
  static std::vector<Shot> Named(const std::vector<Shot>& shots, std::string_view name) {
    std::vector<Shot> out;
    for (const Shot& s : shots)
      if (s.clip == name) out.push_back(s);
    return out;
  }
  // Plays on, a frame at a time, gathering what was asked for.
  std::vector<Shot> Over(double seconds) {
    std::vector<Shot> all;
    // Sixty frames to a second: Over(0.5) plays 30. The shots are taken after every frame and kept
    // in the order they came.
    for (int i = 0; i < static_cast<int>(seconds * 60.0); ++i) {
      Frame();
      for (const Shot& s : Take()) all.push_back(s);
    }
    return all;
  }
};

TEST_F(CharacterAudioFixture, EachMoveOfTheRunnerHasItsSoundOnlyDuringARun) {
  // Each move is raised as a bare event on the character, so the test covers the audio's listening
  // and not the movement. Left and right share a clip and are told apart by pitch: at most 0.99 to
  // the left, at least 1.01 to the right.
  struct Case {
    const char* what;
    std::function<void(Character&)> raise;
    std::string_view clip;
    float minPitch, maxPitch;
  };
  const Case cases[] = {
      {"jump", [](Character& c) { c.OnJump.Raise(); }, common::clips::jump, 0.95f, 1.05f},
      {"roll", [](Character& c) { c.OnRoll.Raise(); }, common::clips::roll, 0.94f, 1.06f},
      {"left", [](Character& c) { c.OnChangeTrack.Raise(Character::OnChangeTrackDirection::Left); },
       common::clips::laneChange, 0.9f, 0.99f},
      {"right", [](Character& c) { c.OnChangeTrack.Raise(Character::OnChangeTrackDirection::Right); },
       common::clips::laneChange, 1.01f, 1.1f},
      {"turn", [](Character& c) { c.OnTurn.Raise(true); }, common::clips::turn, 0.9f, 1.1f},
  };
  Take();
  for (const Case& c : cases) c.raise(*character);
  EXPECT_TRUE(Take().empty()) << "the menu's runner makes no sound";

  Play();
  // Drops what the start of the run asked for, so the single shot counted below belongs to the
  // event.
  Take();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.raise(*character);
    std::vector<Shot> shots = Take();
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(shots[0].clip, c.clip);
    EXPECT_GT(shots[0].volume, 0.0f);
    EXPECT_GE(shots[0].pitch, c.minPitch);
    EXPECT_LE(shots[0].pitch, c.maxPitch);
  }
}

TEST_F(CharacterAudioFixture, ALandingThudsAfterAJumpButNotAfterAShortHop) {
  Play();
  // The run starts with the runner dropping onto the track; a jump needs ground.
  ASSERT_GT(FramesUntil([this] { return character->IsGrounded.Value(); }, 60), 0);
  Take();
  character->Jump();
  // 120 frames, time for the jump to rise and come down; one jump must give exactly one of each
  // sound.
  std::vector<Shot> shots = Over(2.0);
  EXPECT_EQ(Named(shots, common::clips::jump).size(), 1u);
  EXPECT_EQ(Named(shots, common::clips::landing).size(), 1u);

  // Off the ground for a moment and straight back.
  character->IsGrounded = false;
  // One frame in the air against a whole jump above. The landing event is raised by hand, so the
  // silence must come from the audio's own rule and not from a missing event.
  Frame();
  character->IsGrounded = true;
  character->OnLanding.Raise(character->transform());
  EXPECT_TRUE(Named(Take(), common::clips::landing).empty());
}

TEST_F(CharacterAudioFixture, APowerUpPickupChimesItsHumRunsWithItAndItsEndSoundsItsWearingOff) {
  Play();
  Take();
  auto magnet = stats().RegisterPowerup(PropType::coinmagnet);
  // Cut to one second so the end comes inside the test: 0.1 s leaves it running, and 1.2 s more
  // makes 1.3 s, past the end.
  magnet->timeLeft = 1.0f;
  std::vector<Shot> shots = Over(0.1);
  // One chime over six frames: the pickup sounds once, not on every frame the power-up is active.
  EXPECT_EQ(Named(shots, common::clips::powerUp).size(), 1u);
  engine::AudioSource* hum = audio->LoopSource(CharacterAudio::Loop::Magnet);
  ASSERT_NE(hum, nullptr);
  EXPECT_TRUE(hum->isPlaying());
  EXPECT_EQ(hum->clip, common::clips::magnetLoop);
  EXPECT_TRUE(hum->loop);
  EXPECT_FLOAT_EQ(hum->volume, 0.4f);
  EXPECT_GE(hum->pitch, 0.8f);
  EXPECT_LE(hum->pitch, 1.1f);

  shots = Over(1.2);
  EXPECT_EQ(Named(shots, common::clips::powerDown).size(), 1u);
  EXPECT_TRUE(Named(shots, common::clips::powerUp).empty());
  EXPECT_FALSE(hum->isPlaying());
}

TEST_F(CharacterAudioFixture, HumsHoldWhilePausedAndStopAtADeathWithoutAWearingOffSound) {
  Play();
  game->attachment->Add(game->attachment->shield);
  stats().RegisterPowerup(PropType::shield);
  Frames(2);
  engine::AudioSource* hum = audio->LoopSource(CharacterAudio::Loop::Shield);
  ASSERT_TRUE(game->attachment->shield->isActive);
  EXPECT_TRUE(hum->isPlaying());
  EXPECT_FLOAT_EQ(hum->volume, 0.3f);

  game->TriggerPause(true, false);
  Frames(2);
  EXPECT_TRUE(hum->isPaused());
  // Frames go on while the game is paused, so an unchanged playback time after 30 of them shows
  // the hum is held and not merely silent.
  float held = hum->time();
  Frames(30);
  EXPECT_FLOAT_EQ(hum->time(), held);
  game->TriggerPause(false, false);
  Frames(2);
  EXPECT_TRUE(hum->isPlaying());

  Take();
  Die();
  std::vector<Shot> shots = Over(0.5);
  EXPECT_FALSE(hum->isPlaying());
  // Neither playing nor paused means stopped outright, unlike the pause above, which keeps the hum
  // ready to go on.
  EXPECT_FALSE(hum->isPaused());
  EXPECT_TRUE(Named(shots, common::clips::powerDown).empty());
}

// The voice set follows the character played: chosen on the character
// screen, or only set on the profile for a one-run try (the run takes it).
TEST(CharacterAudioVoice, TheCharacterPlayedPicksTheVoiceOfItsCrashAndMoves) {
  using CT = Characters::CharacterType;
  struct Case {
    const char* what;
    CT character;
    bool bySelecting;
    std::string_view crash;
    float minJumpPitch, maxJumpPitch;
  };
  const Case cases[] = {
      {"the first runner", CT::rowan, true, common::clips::crash, 0.95f, 1.05f},
      {"a female runner selected", CT::maple, true, common::clips::crashBright, 1.07f, 1.18f},
      {"a female runner tried", CT::juniper, false, common::clips::crashBright, 1.07f, 1.18f},
      {"back to a male runner", CT::flint, true, common::clips::crash, 0.95f, 1.05f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ui_test::PlayScene scene;
    CharacterAudio* audio = CharacterAudio::Instance();
    ASSERT_NE(audio, nullptr);
    if (c.bySelecting) {
      // Starts from the other voice, so the selection is what changes it.
      audio->characterSex = c.crash == common::clips::crash ? CharacterAudio::CharacterSex::female
                                                            : CharacterAudio::CharacterSex::male;
      CharacterScreenManager::Instance().SelectCharacter(c.character, 0);
      EXPECT_EQ(audio->IsFemale(), c.crash == common::clips::crashBright) << "selecting sets the voice at once";
    } else {
      // Nothing but the profile is set here, so the voice has to be picked up by the time the jump
      // below is raised, with Play() in between.
      PlayerInfo::Instance().SetCurrentCharacter(static_cast<int>(c.character));
    }
    scene.Play();
    scene.e.audio().TakeOneShots();
    scene.character->OnJump.Raise();
    std::vector<Shot> jumps = CharacterAudioFixture::Named(scene.e.audio().TakeOneShots(), common::clips::jump);
    ASSERT_EQ(jumps.size(), 1u);
    // Both voices use the same jump clip. The ranges do not meet, 0.95 to 1.05 against 1.07 to
    // 1.18, so the pitch alone shows which voice spoke.
    EXPECT_GE(jumps[0].pitch, c.minJumpPitch);
    EXPECT_LE(jumps[0].pitch, c.maxJumpPitch);
    scene.character->OnCriticalHit.Raise(Character::CriticalHitType::Gear);
    std::vector<Shot> shots = scene.e.audio().TakeOneShots();
    // One crash in total, then one of the expected clip: together they rule out the other voice's
    // crash sounding as well.
    EXPECT_EQ(CharacterAudioFixture::Named(shots, common::clips::crash).size() +
                  CharacterAudioFixture::Named(shots, common::clips::crashBright).size(),
              1u);
    EXPECT_EQ(CharacterAudioFixture::Named(shots, c.crash).size(), 1u);
  }
}

}  // namespace
