// The jetpack's flight: its figures at a known speed and duration, the
// climb, the cruise and the landing back on the track, a flight with no
// time in it, the tunnel ceiling broken once, and the air coins given back.
#include "run/RunFixture.h"
#include "engine/Pool.h"
#include "pickups/Coin.h"
#include "pickups/InAirCoinsManager.h"
#include "pickups/Upgrades.h"
#include "track/TrackPieceController.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using run_test::RunFixture;

struct FlypackFixture : RunFixture {
  FlypackFixture() {
    // Jetpack stretches for the flight to be laid over.
    for (int i = 0; i < 24; ++i) run_test::AddBarePiece(e, track, PieceType::ForestJetpack, 180.0f);
    for (int i = 0; i < 2; ++i) run_test::AddBarePiece(e, track, PieceType::ForestJetpackLanding, 300.0f);
    EnsureCoinPool(e);
  }
  void Duration(const char* seconds) {
    Upgrades::Instance().LoadText(
        nlohmann::json{{"flypack", nlohmann::json{{"durations", seconds}, {"numberOfTiers", 1}}.dump()}}.dump());
  }
  float Height() const { return character->transform()->position().y - character->currentPosition.y; }
};

TEST_F(FlypackFixture, AtSpeed150ForTenSecondsTheRunnerFliesAt300AndComesBackDown) {
  game->currentSpeedInfo.min = game->currentSpeedInfo.max = 150.0f;
  Duration("10");
  StartRunning();
  Flypack* f = game->flypack;
  int started = 0, stopped = 0, nearEnd = 0;
  auto a = f->OnStart.Add([&](bool) { ++started; });
  auto b = f->OnStop.Add([&] { ++stopped; });
  auto c = f->OnDeactivateTurboHeadstart.Add([&] { ++nearEnd; });
  game->StartFlypack();
  Frame();
  ASSERT_TRUE(game->IsInFlypackMode());
  EXPECT_TRUE(f->isActive);
  EXPECT_EQ(started, 1);
  EXPECT_FLOAT_EQ(f->flypackSpeed, 300.0f);
  EXPECT_FLOAT_EQ(f->requestedDistance, 3000.0f + 450.0f);
  EXPECT_GE(f->flypackDistance, 3450.0f - 100.0f) << "the laid stretch, less the landing margin";
  EXPECT_FLOAT_EQ(game->currentSpeed, 300.0f);
  EXPECT_EQ(stats->pickedUpPowerups(), 1);
  // The climb: up to the flying height in a second and a half.
  Frames(45);
  EXPECT_GT(Height(), 20.0f);
  EXPECT_LT(Height(), f->flyHeight);
  Frames(50);
  EXPECT_NEAR(Height(), f->flyHeight, 0.5f);
  // Hits do nothing while flying; up and down swipes neither.
  Hit(Character::CriticalHitType::Gear);
  EXPECT_FALSE(game->isDead);
  float z0 = character->z;
  int frames = FramesUntil([&] { return !f->isActive; }, 60 * 20);
  ASSERT_GT(frames, 0);
  float flew = (static_cast<float>(frames) + 95.0f) / 60.0f;
  EXPECT_NEAR(flew, f->extendedFlyDuration + f->flyAheadDuration, 0.2f);
  EXPECT_GT(character->z - z0, 2000.0f);
  EXPECT_EQ(stopped, 1);
  EXPECT_EQ(nearEnd, 1);
  Frame();
  EXPECT_EQ(game->characterState, static_cast<CharacterState*>(game->running));
  EXPECT_TRUE(f->coinsManager->coins.empty()) << "the air coins went back to the pool";
  // Back on the ground within a couple of seconds, running on.
  ASSERT_GT(FramesUntil([&] { return static_cast<bool>(character->IsGrounded); }, 240), 0);
  EXPECT_LT(Height(), 2.0f);
}

TEST_F(FlypackFixture, AFlightWithNoTimeInItLandsAtOnce) {
  StartRunning();
  auto landsAtOnce = [&] {
    game->StartFlypack();
    Frame();
    Frame();
    EXPECT_FALSE(game->flypack->isActive);
    EXPECT_EQ(game->characterState, static_cast<CharacterState*>(game->running));
  };
  for (const char* d : {"0", "-3", ""}) {
    SCOPED_TRACE(d);
    Duration(d);
    landsAtOnce();
  }
  // No speed to fly at: the cruise would divide by zero.
  Duration("8");
  game->currentSpeedInfo.min = game->currentSpeedInfo.max = 0.0f;
  Frame();
  landsAtOnce();
}

TEST_F(FlypackFixture, TakingOffInATunnelBreaksItsCeilingOnce) {
  Duration("6");
  StartRunning();
  character->isInsideSubway = true;
  int before = game->flypack->ceilingBreaks;
  game->StartFlypack();
  Frames(30);
  EXPECT_EQ(game->flypack->ceilingBreaks, before + 1);
  EXPECT_FALSE(character->IsInsideSubway());
  character->isInsideSubway = true;  // another tunnel volume touched while still climbing
  Frames(30);
  EXPECT_EQ(game->flypack->ceilingBreaks, before + 1) << "once a flight";
}

TEST_F(FlypackFixture, AirCoinsComeFromThePoolOnePerFrameAndGoBack) {
  Duration("8");
  StartRunning();
  engine::Pool* pool = e.pools().GetPool("Coin");
  int before = pool->spawnedCount(), total = pool->totalCount();
  game->StartFlypack();
  Frames(120);
  InAirCoinsManager* m = game->flypack->coinsManager;
  EXPECT_GT(m->coins.size(), 10u);
  EXPECT_EQ(pool->spawnedCount(), before + static_cast<int>(m->coins.size()));
  for (engine::GameObject* coin : m->coins) EXPECT_GT(coin->transform()->position().y, 60.0f);
  ASSERT_GT(FramesUntil([&] { return !game->flypack->isActive; }, 60 * 20), 0);
  EXPECT_EQ(pool->spawnedCount(), before);
  EXPECT_EQ(pool->totalCount(), total) << "the pool never grew";
}

}  // namespace
