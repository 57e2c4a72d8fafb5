// The HUD: the score label, the double tap that fires the skill, the
// countdowns that resume a paused or revived run, the multiplier count-up.
#include "PlayFixture.h"
#include "engine/ui/Label.h"
#include "pickups/CharacterAttachmentCollection.h"
#include "pickups/CoinMagnet.h"
#include "pickups/DoubleScoreMultiplier.h"
#include "pickups/Shield.h"
#include "ui/IngameScreen.h"
#include "ui/PowerupTimersHud.h"

using namespace ui_test;

namespace {

struct Hud : PlayFixture {
  IngameScreen* hud = nullptr;
  void SetUp() override {
    Play();
    // The test's own taps fire the skill: the bot's would be a third.
    bot->firesSkills = false;
    hud = IngameScreen::instance;
    ASSERT_NE(hud, nullptr);
  }
  std::string ScoreLabel() {
    auto* t = hud->transform()->FindDeep("ScoreLabel");
    return t->gameObject()->GetComponent<engine::ui::Label>()->text();
  }
  // A finger put down and lifted at once, away from every button.
  void TouchDown() {
    engine::Vec2 p{640.0f, 300.0f};
    e.input().TouchDown(++finger, p);
    Frame();
    e.input().TouchUp(finger, p);
  }
  // Real seconds until the run stops being paused.
  double SecondsToUnpause() {
    double from = e.time().realtimeDouble();
    if (FramesUntil([this] { return !game->isPaused(); }, 600) < 0) return -1.0;
    return e.time().realtimeDouble() - from;
  }
};

}  // namespace

TEST_F(Hud, TheScoreHasSixDigitsUpTo99999) {
  const std::pair<int, const char*> cases[] = {{0, "000000"}, {42, "000042"}, {99999, "099999"}, {100000, "100000"},
                                               {1234567, "1234567"}};
  game->TriggerPause(true, false);  // the score stays where it is set
  for (auto [score, text] : cases) {
    stats().SetScore(score);
    Frame();
    EXPECT_EQ(ScoreLabel(), text) << score;
  }
}

TEST_F(Hud, ADoubleTapWithinThreeTenthsOfASecondFiresAFullSkill) {
  game->CurrentSkillType = DoubleSkillType::GetGold;
  for (auto [gap, fires] : {std::pair{0.29, true}, std::pair{0.31, false}}) {
    hud->collectionCoins = hud->ChargeNeeded();
    Frame();
    ASSERT_TRUE(hud->canUserSkill);
    int coins = profile().amountOfCoins(), runCoins = stats().coins();
    TouchDown();
    Frame(gap - kStep);  // the second touch lands `gap` real seconds after the first
    hud->isClick = true;
    TouchDown();
    Frame();
    EXPECT_EQ(profile().amountOfCoins(), coins + (fires ? 50 : 0)) << "gap " << gap;
    EXPECT_EQ(stats().coins(), runCoins) << "the skill's coins go to the profile, not the run";
    EXPECT_EQ(hud->inSkillTime, fires);
    EXPECT_EQ(hud->collectionCoins, fires ? 0.0f : hud->ChargeNeeded());
    hud->EndDoubleShield();
    Frames(30);
  }
}

TEST_F(Hud, ThePauseCountdownRunsOnRealTimeAt175Percent) {
  ASSERT_TRUE(Tap("IngameUI", "PauseButton"));
  Seconds(2.0);  // paused for a while: nothing counts down on the pause screen
  ASSERT_TRUE(game->isPaused());
  ASSERT_TRUE(Tap("PauseUI", "ResumeButton"));
  EXPECT_TRUE(hud->IsCountingDown());
  EXPECT_NEAR(SecondsToUnpause(), 3.0 / 1.75, 1.5 * kStep);
  EXPECT_EQ(e.time().timeScale(), 1.0f);
  EXPECT_FLOAT_EQ(character->sameLaneTimeStamp, e.time().time());
}

TEST_F(Hud, TheReviveCountdownTakesThreeSecondsOfTheMonotonicClock) {
  Die();
  ASSERT_TRUE(Tap("SaveMePopup", "WatchVideoBtn"));
  ASSERT_GT(FramesUntil([this] { return game->isPaused(); }), 0);
  EXPECT_TRUE(hud->isRevive);
  EXPECT_NEAR(SecondsToUnpause(), 3.0, 1.5 * kStep);
  EXPECT_TRUE(Running());
}

TEST_F(Hud, WithTheBoosterTheMultiplierCountsUpOneStepEveryHalfSecond) {
  profile().InitCurrentTaskSet(2, 3, true);  // x3
  profile().TriggerOnScoreMultiplierChanged();
  ASSERT_EQ(hud->multiplierText(), "x3");
  profile().SetScoreBoosterActivated(true);  // x8 with the booster
  std::vector<std::string> shown;
  for (int step = 0; step < 6; ++step) {
    Seconds(0.5);
    shown.push_back(hud->multiplierText());
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"x4", "x5", "x6", "x7", "x8", "x8"}));
  profile().SetScoreBoosterActivated(false);
}

// A shield skill broken by an obstacle ends the skill through its own end,
// so a skill fired again right after runs its whole length.
TEST_F(Hud, AShieldRescueEndsTheShieldSkillAndARefiredOneRunsItsLength) {
  game->CurrentSkillType = DoubleSkillType::Shield;
  auto fire = [this] {
    hud->collectionCoins = hud->ChargeNeeded();
    Frame();
    TouchDown();
    Frame(0.1);
    hud->isClick = true;
    TouchDown();
    Frame();
  };
  fire();
  ASSERT_TRUE(hud->inSkillTime);
  Shield* shield = game->attachment->shield;
  ASSERT_TRUE(shield->isActive);
  EXPECT_NEAR(shield->powerup->timeLeft, hud->ShieldSkillTime - 1.0f, 0.1f) << "the skill's length less a second";
  Seconds(1.0);
  shield->stop = CharacterAttachment::StopFlag::Request1;  // the rescue
  Frame();
  EXPECT_FALSE(shield->isActive);
  EXPECT_FALSE(hud->inSkillTime) << "the skill ends with its shield";
  EXPECT_EQ(hud->SkillTime, hud->skillTime);
  Seconds(1.0);
  fire();
  ASSERT_TRUE(hud->inSkillTime);
  Seconds(14.5);
  EXPECT_TRUE(hud->inSkillTime) << "the first skill's timer must not end the second";
  Seconds(1.0);
  EXPECT_FALSE(hud->inSkillTime);
}

TEST_F(Hud, ThePowerupBarsFollowTheTimers) {
  auto* bars = hud->gameObject()->GetComponentInChildren<PowerupTimersHud>();
  ASSERT_NE(bars, nullptr);
  game->attachment->Add(game->attachment->coinMagnet);
  game->attachment->Add(game->attachment->doubleScoreMultiplier);
  Frames(2);
  ASSERT_EQ(bars->shown().size(), 2u);
  EXPECT_EQ(bars->shown()[0].type, PropType::coinmagnet);
  EXPECT_NEAR(bars->shown()[0].fill, 1.0f, 0.01f);
  float magnet = game->attachment->coinMagnet->Powerup->timeLeft;
  game->attachment->doubleScoreMultiplier->Powerup->timeLeft += 5.0f;
  Seconds(magnet / 2.0);
  EXPECT_NEAR(bars->shown()[0].fill, 0.5f, 0.02f);
  Seconds(magnet / 2.0 + 0.1);
  ASSERT_EQ(bars->shown().size(), 1u) << "an ended power-up loses its bar";
  EXPECT_EQ(bars->shown()[0].type, PropType::doubleMultiplier);
}
