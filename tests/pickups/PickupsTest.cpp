// Coins and the special pickups as the runner collects them: what each
// credits, that a second touch counts nothing, the blip's pitch along rows,
// arcs and level changes, and a gem reaching the profile once.
#include "character/RunnerFixture.h"
#include "engine/Pool.h"
#include "pickups/Coin.h"
#include "pickups/PickupEvents.h"
#include "pickups/PickupParticles.h"
#include "pickups/PowerupPickups.h"
#include "profile/PlayerInfo.h"
#include "progression/DailyLetterPickupManager.h"
#include "track/TrackObject.h"
#include "pickups/CoinMagnet.h"
#include "pickups/DoubleScoreMultiplier.h"
#include "pickups/Shield.h"
#include "ui/IngameScreen.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using runner_test::RunnerFixture;

struct PickupFixture : RunnerFixture {
  PickupParticles* particles() { return character->CharacterPickupParticleSystem; }
  Coin* LayCoin() {
    engine::GameObject* go = e.pools().GetPool("Coin")->Spawn();
    TrackObject::For(go)->Activate();
    return go->GetComponent<Coin>();
  }
};

struct CreditCase {
  bool doubler;
  int lane;
  bool airborne;
};

TEST_F(PickupFixture, ACoinCreditsItsWorthByDoublerLaneAndAirAndASecondTouchCountsNothing) {
  StartRunning();
  if (!IngameScreen::instance) e.scene().CreateObject("HUD")->AddComponent<IngameScreen>();
  const CreditCase cases[] = {{false, 0, false}, {false, 1, true}, {false, 2, false},
                              {true, 0, true},   {true, 1, false}, {true, 2, true}};
  for (const CreditCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "doubler " << c.doubler << " lane " << c.lane << " air " << c.airborne);
    PlayerInfo::Instance().SetHasDoubleCoins(c.doubler);
    character->trackIndex = c.lane;
    character->IsGrounded = !c.airborne;
    const int coins = stats->coins(), air = stats->coinsInAir();
    const int lanes[3] = {stats->coinsCollectedOnLeftTrack(), stats->coinsCollectedOnCenterTrack(),
                          stats->coinsCollectedOnRightTrack()};
    ASSERT_NE(IngameScreen::instance, nullptr);
    const float charge = IngameScreen::instance->collectionCoins;
    Coin* coin = LayCoin();
    ASSERT_NE(coin, nullptr);
    ASSERT_TRUE(coin->canPickup);
    coin->NotifyPickup(particles());
    coin->NotifyPickup(particles());  // the magnet reaching it in the same frame
    const int worth = c.doubler ? 2 : 1;
    EXPECT_EQ(stats->coins(), coins + worth);
    EXPECT_EQ(stats->coinsInAir(), air + (c.airborne ? 1 : 0));
    const int lanesNow[3] = {stats->coinsCollectedOnLeftTrack(), stats->coinsCollectedOnCenterTrack(),
                             stats->coinsCollectedOnRightTrack()};
    for (int l = 0; l < 3; ++l) EXPECT_EQ(lanesNow[l], lanes[l] + (l == c.lane ? 1 : 0)) << "lane " << l;
    EXPECT_FLOAT_EQ(IngameScreen::instance->collectionCoins, charge + static_cast<float>(worth));
    EXPECT_FALSE(coin->canPickup);
    EXPECT_FALSE(coin->meshRenderer->enabled()) << "a collected coin is hidden";
    e.pools().GetPool("Coin")->Despawn(coin->gameObject());
  }
}

TEST_F(PickupFixture, AnInactiveCoinIsNotCollectedAndAReusedOneIsCollectableAgain) {
  StartRunning();
  Coin* coin = LayCoin();
  TrackObject::For(coin->gameObject())->Deactivate();
  const int before = stats->coins();
  coin->NotifyPickup(particles());
  EXPECT_EQ(stats->coins(), before);
  TrackObject::For(coin->gameObject())->Activate();
  coin->NotifyPickup(particles());
  EXPECT_EQ(stats->coins(), before + 1);
}

// The blip's pitch: level along a row, a semitone a coin up an arc, the
// scale restarting at a change of level, and a glide along a fast trail.
TEST_F(PickupFixture, TheCoinPitchFollowsRowsArcsLevelChangesAndFastTrails) {
  PickupParticles* p = particles();
  ASSERT_NE(p, nullptr);
  p->ResetForRun();
  auto pitchAt = [&](float y, int framesBefore = 12) {
    Frames(framesBefore);
    p->PickedupCoinAt(y);
    return p->lastCoinPitch;
  };
  // A flat row at running pace: every coin at the base pitch.
  pitchAt(4.5f);
  for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(pitchAt(4.5f), 1.0f) << i;
  // A jump arc: each coin higher than the last climbs one step of the scale.
  float last = 1.0f;
  for (int k = 1; k <= 4; ++k) {
    float pitch = pitchAt(4.5f + 3.0f * static_cast<float>(k), 3);
    EXPECT_NEAR(pitch, std::exp2(static_cast<float>(12 + k) / 12.0f) * 0.5f, 1e-5f) << k;
    EXPECT_GT(pitch, last);
    last = pitch;
  }
  // The climb tops out at the last step of the scale.
  for (int k = 0; k < 20; ++k) pitchAt(30.0f + 1.3f * static_cast<float>(k), 3);
  EXPECT_NEAR(p->lastCoinPitch, std::exp2(28.0f / 12.0f) * 0.5f, 1e-5f);
  // Up onto a train roof (a level change): back to the base of the scale.
  float roof = 30.0f + 1.3f * 19.0f + 10.0f;
  EXPECT_FLOAT_EQ(pitchAt(roof), 1.0f);
  EXPECT_EQ(p->coinStairway, 0);
  // A trail of coins met within 0.02 s of each other glides up.
  Frames(30);
  p->PickedupCoinAt(95.0f);
  p->PickedupCoinAt(95.0f);  // same height, same moment: the trail begins
  float first = p->lastCoinPitch;
  for (int i = 0; i < 10; ++i) p->PickedupCoinAt(95.0f);
  EXPECT_GT(p->lastCoinPitch, first);
  EXPECT_GT(p->flyCount, 5);
  p->OnFlypackStop();
  EXPECT_EQ(p->flyCount, 0);
}

TEST_F(PickupFixture, AGemIsCountedByTheRunAndBankedIntoTheProfileOnce) {
  StartRunning();
  PlayerInfo& profile = PlayerInfo::Instance();
  const int keysBefore = profile.amountOfKeys();
  const int statBefore = profile.stats().Get(Stat::KeysCollected);
  std::vector<PropType> told;
  engine::Subscription sub = PickupEvents::Instance().OnPickedUp.Add([&](PropType t) { told.push_back(t); });
  engine::GameObject* go = e.scene().CreateObject("gem");
  auto* gem = static_cast<GemPickup*>(AddPickup(go, PropType::gem));
  ASSERT_NE(gem, nullptr);
  TrackObject::For(go)->Activate();
  gem->NotifyPickup(particles());
  gem->NotifyPickup(particles());
  EXPECT_EQ(stats->gems(), 1);
  EXPECT_EQ(stats->saveMeSymbolPickup(), 1);
  EXPECT_EQ(profile.stats().Get(Stat::KeysCollected), statBefore + 1);
  EXPECT_EQ(profile.amountOfKeys(), keysBefore) << "the profile is paid at the end of the run, not at the pickup";
  EXPECT_EQ(told, std::vector<PropType>{PropType::gem});
  // Banking the finished run pays it once.
  profile.BankRunCurrency(stats->coins(), stats->gems());
  EXPECT_EQ(profile.amountOfKeys(), keysBefore + 1);
}

// The track's own coins answer the magnet: pulled once, credited once on arrival.
TEST_F(PickupFixture, TheMagnetDrawsInATrackCoinAndCreditsItOnce) {
  StartRunning();
  Coin* coin = LayCoin();
  ASSERT_NE(coin, nullptr);
  coin->transform()->SetPosition(character->transform()->position() + character->transform()->forward() * 40.0f +
                                 engine::Vec3(20.0f, 3.0f, 0.0f));
  const int coins = stats->coins();
  game->attachment->Add(game->attachment->coinMagnet);
  Frame();
  EXPECT_FALSE(coin->CanBePulled()) << "on its way";
  EXPECT_FALSE(coin->pickupCollider->enabled()) << "a touch on the way counts nothing";
  ASSERT_GT(FramesUntil([&] { return !coin->canPickup; }, 120), 0);
  EXPECT_EQ(stats->coins(), coins + 1);
  e.pools().GetPool("Coin")->Despawn(coin->gameObject());
}

// A letter on the track is credited through the daily word's own path: its
// score once, the run's count once, and the letter on offer moves on later.
TEST_F(PickupFixture, ATrackLetterIsCreditedOnceThroughTheDailyWord) {
  StartRunning();
  engine::GameObject* go = e.scene().CreateObject("letter");
  auto* pickup = static_cast<DailyLetterPickup*>(AddPickup(go, PropType::letters));
  ASSERT_NE(pickup, nullptr);
  TrackObject::For(go)->Activate();
  pickup->letter = 'R';
  const int letters = stats->letterPickups(), score = stats->score();
  pickup->NotifyPickup(particles());
  pickup->NotifyPickup(particles());
  EXPECT_EQ(stats->letterPickups(), letters + 1);
  EXPECT_GT(stats->score(), score);
  EXPECT_EQ(pickup->letter, '\0');
}

// A letter waiting on the track is the letter on offer, and stays it when the
// word changes under it: a new day's word, or every letter already collected.
TEST_F(PickupFixture, ATrackLetterFollowsTheLetterOnOffer) {
  PlayerInfo& profile = PlayerInfo::Instance();
  DailyLetterPickupManager& offer = DailyLetterPickupManager::Instance();
  profile.InitDailyWord("RUN", 3600);
  offer.UpdateLetter();
  StartRunning();
  engine::GameObject* go = e.scene().CreateObject("letter");
  auto* pickup = static_cast<DailyLetterPickup*>(AddPickup(go, PropType::letters));
  ASSERT_NE(pickup, nullptr);
  TrackObject::For(go)->Activate();
  EXPECT_EQ(pickup->letter, 'R');
  profile.InitDailyWord("SKY", 3600);
  offer.UpdateLetter();
  EXPECT_EQ(pickup->letter, 'S') << "the new word's first letter";
  for (char c : std::string("SKY")) profile.PickedupLetter(c);
  offer.UpdateLetter();
  EXPECT_EQ(pickup->letter, '\0');
  const int letters = stats->letterPickups();
  pickup->NotifyPickup(particles());
  EXPECT_EQ(stats->letterPickups(), letters) << "nothing left to collect";
  TrackObject::For(go)->Deactivate();
  profile.InitDailyWord("TRAIN", 3600);
  offer.UpdateLetter();
  EXPECT_EQ(pickup->letter, '\0') << "a pickup back in its pool no longer listens";
}

TEST_F(PickupFixture, PowerUpPickupsCountTellAndStartTheirEffect) {
  StartRunning();
  std::vector<PropType> told;
  engine::Subscription sub = PickupEvents::Instance().OnPickedUp.Add([&](PropType t) { told.push_back(t); });
  auto take = [&](PropType kind) {
    engine::GameObject* go = e.scene().CreateObject(std::string(common::EnumName(kind)));
    IPickup* p = AddPickup(go, kind);
    EXPECT_NE(p, nullptr);
    TrackObject::For(go)->Activate();
    p->NotifyPickup(particles());
  };
  take(PropType::coinmagnet);
  take(PropType::doubleMultiplier);
  take(PropType::shield);
  take(PropType::chest);
  EXPECT_EQ(stats->coinMagnetsPickups(), 1);
  EXPECT_EQ(stats->doubleMultiplierPickups(), 1);
  EXPECT_EQ(stats->shieldPickups(), 1);
  EXPECT_EQ(stats->chestPickups(), 1);
  EXPECT_TRUE(game->attachment->IsActive(game->attachment->shield));
  EXPECT_TRUE(game->attachment->IsActive(game->attachment->coinMagnet));
  EXPECT_TRUE(game->attachment->IsActive(game->attachment->doubleScoreMultiplier));
  take(PropType::flypack);
  Frame();
  EXPECT_TRUE(game->IsInFlypackMode());
  EXPECT_EQ(told, (std::vector<PropType>{PropType::coinmagnet, PropType::doubleMultiplier, PropType::shield,
                                          PropType::chest, PropType::flypack}));
  EXPECT_EQ(AddPickup(e.scene().CreateObject("x"), PropType::headstart2000), nullptr);
}

}  // namespace
