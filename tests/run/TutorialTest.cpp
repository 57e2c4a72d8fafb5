// The tutorial's lessons on the tutorial piece, played by a fresh player.
#include "../ui/PlayFixture.h"
#include "engine/physics/CharacterController.h"
#include "run/Tutorial.h"
#include "track/Track.h"
#include "track/TrackPiece.h"
#include "track/TrackPieceController.h"
#include "ui/IngameScreen.h"

#include <map>

using namespace ui_test;

namespace {

// Each test begins as a player who has not completed the tutorial. The piece's volumes are filed
// by object name, so two with the same name would leave only one in the map.
struct Lessons : ::testing::Test, PlayScene {
  TrackPiece* piece = nullptr;
  std::map<std::string, Tutorial*> volumes;
  void SetUp() override {
    profile().SetTutorialCompleted(false);
    piece = TrackPieceController::Instance().TutorialTrackPiece();
    ASSERT_NE(piece, nullptr);
    for (Tutorial* t : piece->gameObject()->GetComponentsInChildren<Tutorial>(true)) volumes[t->gameObject()->name()] = t;
  }
  engine::Collider* runner() { return character->characterController; }
  IngameScreen& hud() { return *IngameScreen::instance; }
};

}  // namespace

TEST_F(Lessons, ThePieceTeachesEveryMoveInOrder) {
  std::vector<std::string> names;
  std::vector<std::pair<float, std::string>> byZ;
  // The map is ordered by name, so the volumes are sorted by their z on the piece to get the order
  // in which the runner meets them.
  for (const auto& [name, t] : volumes) byZ.push_back({t->transform()->localPosition().z, name});
  std::sort(byZ.begin(), byZ.end());
  for (const auto& [z, name] : byZ) names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{"TutorialChangeLaneLeft", "TutorialChangeLaneRight", "TutorialJump",
                                             "TutorialRoll", "TutorialTurn", "TutorialSkill"}));
  // Each volume shows its text. The mesh is required of all but TutorialSkill, which must not have
  // one.
  for (const auto& [name, t] : volumes) EXPECT_TRUE(t->displayText && t->displayMesh != (name == "TutorialSkill")) << name;
}

TEST_F(Lessons, AVolumeFiresOncePerRunAgainInALaterRunAndNeverAfterTheEnd) {
  Play();
  ASSERT_TRUE(Track::Instance()->IsRunningOnTutorialTrack()) << "a fresh player's run passes through the tutorial";
  ASSERT_EQ(game->rootTrack->NextTrackPiece, piece);
  game->ChangeState(nullptr);  // the runner stands: only the test leaves volumes
  Tutorial* jump = volumes.at("TutorialJump");
  jump->OnTriggerExit(runner());
  EXPECT_TRUE(jump->fired());
  EXPECT_TRUE(hud().hintShown());
  // Just past the hint's full time, with 0.2 s to spare.
  Seconds(IngameScreen::kHintSeconds + 0.2);
  EXPECT_FALSE(hud().hintShown()) << "the hint line goes once the lesson is given";
  jump->OnTriggerExit(runner());  // left again after a checkpoint return
  EXPECT_FALSE(hud().hintShown()) << "a lesson is given once a run";

  // The piece laid in a later run teaches again.
  piece->Deactivate();
  // Taking the piece away and laying it again has to clear the fired mark.
  piece->Activate();
  EXPECT_FALSE(jump->fired());
  jump->OnTriggerExit(runner());
  EXPECT_TRUE(hud().hintShown());

  // After the end nothing is taught.
  piece->Deactivate();
  // The run is left before the profile changes, so that the next Play starts afresh as a player
  // who is done with the tutorial.
  ui->GoToMainMenuFromGame();
  Frame();
  profile().SetTutorialCompleted(true);
  Play();
  EXPECT_FALSE(Track::Instance()->IsRunningOnTutorialTrack());
  EXPECT_NE(game->rootTrack->NextTrackPiece, piece) << "the tutorial piece is skipped";
  game->ChangeState(nullptr);
  Tutorial* roll = volumes.at("TutorialRoll");
  roll->OnTriggerExit(runner());
  EXPECT_FALSE(roll->fired());
  EXPECT_FALSE(hud().hintShown());
}

TEST_F(Lessons, TheSkillLessonFillsTheSkillMeterAndEndsTheTutorial) {
  Play();
  // Leaving the volume is called directly, so the runner need not get there first.
  volumes.at("TutorialSkill")->OnTriggerExit(runner());
  EXPECT_FLOAT_EQ(hud().SkillTime, 2.0f);
  // The meter's full value comes from the player's profile and is not a fixed number.
  EXPECT_FLOAT_EQ(hud().collectionCoins, profile().GetPowerupDuration(PropType::ChargeEnergy));
  // This one exit has to end the tutorial in the profile and in both of the track's flags.
  EXPECT_TRUE(profile().tutorialCompleted());
  EXPECT_FALSE(Track::Instance()->IsRunningOnTutorialTrack());
  EXPECT_FALSE(Track::Instance()->tutorial);
}

TEST_F(Lessons, AFreshPlayerPlaysThroughItAtTheStartSpeedAndIsSentBackInsteadOfDying) {
  Play();
  float startSpeed = game->currentLevelSpeed;
  // A hit on the tutorial sends the runner back to its last checkpoint.
  Seconds(6.0);
  float before = character->z;
  character->OnCriticalHit.Raise(Character::CriticalHitType::Gear);
  Seconds(2.5);
  // The margin leaves room for some running after the return.
  EXPECT_LT(character->z, before + 100.0f) << "back to the checkpoint, not on";
  EXPECT_EQ(Popup(), "") << "no revive offer on the tutorial";
  int shown = 0;
  // At most 3600 frames, a minute at sixty a second, so an unfinished tutorial fails the check
  // below instead of looping forever.
  for (int i = 0; i < 60 * 60 && !profile().tutorialCompleted(); ++i) {
    Frame();
    if (hud().hintShown()) ++shown;
    // The tutorial can end within the frame just run, and from then on the speed is free to rise.
    if (Track::Instance()->IsRunningOnTutorialTrack()) {
      EXPECT_FLOAT_EQ(game->currentLevelSpeed, startSpeed);
    }
  }
  EXPECT_TRUE(profile().tutorialCompleted()) << "the bot finished the tutorial";
  EXPECT_GT(shown, 0);
  for (const auto& [name, t] : volumes) EXPECT_TRUE(t->fired()) << name;
}
