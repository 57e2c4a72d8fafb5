/*
 * Checks the statistics of a run: score, coins, pickups, power-up timers and the counters fed by
 * the runner's events. Tests change values through the setters of stats and then read the result
 * there, in the mission progress, in the achievements and in the profile. The Stats fixture holds
 * the shared profile and task manager; Timers builds on it with a listening state, so that
 * power-up time can be stepped by hand through UpdatePowerupTimes.
 */
#include "RunFixture.h"
#include "progression/MissionData.h"
#include "pickups/Helmet.h"
#include "profile/PlayerInfo.h"
#include "progression/AchievesManager.h"
#include "progression/TasksManager.h"
#include "run/CharacterStats.h"

#include <gtest/gtest.h>

using namespace run_test;

namespace {

struct Stats : RunFixture {
  PlayerInfo& profile = PlayerInfo::Instance();
  TasksManager& tasks = TasksManager::Instance();
};

}  // namespace

TEST_F(Stats, ScoreIsMetresTimesTheMultiplier) {
  struct Case {
    int missionSet;
    bool booster, doubleScore;
    int score;  // after 100 m
  };
  // The multiplier is the mission set plus one, at most 30. The booster then adds 5, and double
  // score doubles the sum. Set 35 with both gives (30 + 5) * 2 = 70 a metre, or 7000 after 100 m;
  // capping last would give a different result.
  const Case cases[] = {{0, false, false, 100}, {0, true, false, 600},  {0, true, true, 1200},
                        {40, false, false, 3000}, {2, false, true, 600}, {35, true, true, 7000}};
  for (const Case& c : cases) {
    // Reset also switches the booster off and puts the metre count back to zero, so one case does
    // not leak into the next.
    stats->Reset();
    profile.InitCurrentTaskSet(c.missionSet, 3, true);
    stats->SetScoreBoosterActivated(c.booster);
    profile.SetDoubleScore(c.doubleScore);
    for (int m = 1; m <= 100; ++m) {
      stats->meters = static_cast<float>(m);
      stats->CalculateScore();
      stats->CalculateScore();  // a step without new metres adds nothing
    }
    EXPECT_EQ(stats->score(), c.score) << "set " << c.missionSet << " booster " << c.booster << " double "
                                       << c.doubleScore;
  }
}

TEST_F(Stats, ScoreStepReportsWhatItAdded) {
  // Set 2 means a multiplier of 3, so the first 10 m add 30.
  profile.InitCurrentTaskSet(2, 3, true);
  stats->meters = 10.0f;
  stats->CalculateScore();
  EXPECT_EQ(tasks.Progress(TaskTarget::Score), 30);
  EXPECT_EQ(tasks.Progress(TaskTarget::NoPowerUpsWithoutScore), 30);
  EXPECT_EQ(tasks.Progress(TaskTarget::ScoreWithScorebooster), 0);
  EXPECT_EQ(AchievesManager::Instance().LastReported(AchieveType::MillionClub), 30);
  EXPECT_EQ(AchievesManager::Instance().LastReported(AchieveType::Scores3), 30);
  // Registering the magnet pays a bonus, and 10 more metres follow; neither may reach the target
  // for scoring without power-ups, which stays at 30.
  stats->RegisterPowerup(PropType::coinmagnet);
  stats->meters = 20.0f;
  stats->CalculateScore();
  EXPECT_EQ(tasks.Progress(TaskTarget::NoPowerUpsWithoutScore), 30) << "not while a power-up runs";
}

TEST_F(Stats, ScoreNeverGoesBelowZero) {
  stats->SetScore(-40);
  EXPECT_EQ(stats->score(), 0);
  // The setter replaces the score. Nothing of the rejected -40 is carried over, or this would not
  // read 12.
  stats->SetScore(12);
  EXPECT_EQ(stats->score(), 12);
}

TEST_F(Stats, PickupBonusTable) {
  profile.InitCurrentTaskSet(1, 3, true);  // multiplier 2
  struct Case {
    PropType type;
    int bonus;
  };
  // A paying type is worth 30 times the multiplier, here 30 * 2 = 60. The rows with 0 pin down the
  // types that pay nothing.
  const Case cases[] = {{PropType::coinmagnet, 60}, {PropType::doubleMultiplier, 60}, {PropType::shield, 60},
                        {PropType::sprint, 60},     {PropType::chest, 60},            {PropType::letters, 60},
                        {PropType::flypack, 0},     {PropType::headstart2000, 0},     {PropType::helmet, 0},
                        {PropType::supershoes, 0},  {PropType::springJump, 0},        {PropType::gem, 0}};
  for (const Case& c : cases) {
    stats->SetScore(0);
    stats->AddScoreForPickup(c.type);
    EXPECT_EQ(stats->score(), c.bonus) << kPropTypeNames[static_cast<size_t>(c.type)];
  }
  stats->SetScore(0);
  stats->RegisterPowerup(PropType::coinmagnet);
  EXPECT_EQ(stats->score(), 60) << "registering a power-up pays its bonus";
}

TEST_F(Stats, EndOfRunConversionUsesTheRawMultiplier) {
  profile.InitCurrentTaskSet(2, 3, true);
  stats->SetScoreBoosterActivated(true);
  profile.SetDoubleScore(true);
  // A coin counts 2 and a gem 10, times the plain multiplier 3, so both lines give 60. With
  // booster and double score the multiplier would be (3 + 5) * 2 = 16 and the coins alone would
  // give 320.
  EXPECT_EQ(stats->CoinToScoreConversion(10), 10 * 3 * 2);
  EXPECT_EQ(stats->GemToScoreConversion(2), 2 * 3 * 10);
}

TEST_F(Stats, ResetZeroesTheRunAndReportsTheZeroCounts) {
  stats->SetCoins(7);
  stats->SetGems(3);
  stats->SetJumps(4);
  stats->SetScore(900);
  stats->meters = 55.0f;
  stats->SetScoreBoosterActivated(true);
  stats->SetMovingTrainHit(2);
  int jumpEvents = 0, multiplierEvents = 0;
  // The handlers are attached after the setters above, so the counts hold just what Reset raises.
  auto j = stats->OnJumpsChanged.Add([&] { ++jumpEvents; });
  auto m = profile.onScoreMultiplierChanged.Add([&] { ++multiplierEvents; });
  stats->Reset();
  EXPECT_EQ(stats->score(), 0);
  EXPECT_EQ(stats->coins(), 0);
  EXPECT_EQ(stats->gems(), 0);
  EXPECT_EQ(stats->jumps(), 0);
  EXPECT_EQ(stats->meters, 0.0f);
  EXPECT_FALSE(stats->scoreBoosterActivated());
  EXPECT_EQ(stats->movingTrainHit(), 2) << "only feeds increments, so it keeps counting";
  EXPECT_EQ(jumpEvents, 1);
  EXPECT_EQ(multiplierEvents, 1);
  EXPECT_EQ(AchievesManager::Instance().LastReported(AchieveType::PocketChange), 0);
  EXPECT_EQ(AchievesManager::Instance().LastReported(AchieveType::GEMexpert), 0);
  // Metres counted before the reset do not score again.
  stats->meters = 5.0f;
  // 5 m at multiplier 1 give 5. Had the booster survived the reset, the result would be 30.
  stats->CalculateScore();
  EXPECT_EQ(stats->score(), 5);
}

TEST_F(Stats, CoinsReportEveryChangeAndResetCoinlessMissions) {
  int changed = 0, increased = 0;
  auto a = stats->OnCoinsChanged.Add([&] { ++changed; });
  auto b = stats->OnCoinsIncreased.Add([&] { ++increased; });
  // Progress is put in first so that the fall to 0 caused by a coin can be seen.
  tasks.PlayerDidThis(TaskTarget::NoCoinsWithoutScore, 50);
  stats->SetCoins(stats->coins() + 1);
  // The doubler affects the mission count alone: two coins in the run, but 1 + 2 = 3 towards
  // EarnCoin.
  profile.SetHasDoubleCoins(true);
  stats->SetCoins(stats->coins() + 1);
  EXPECT_EQ(stats->coins(), 2);
  EXPECT_EQ(changed, 2);
  EXPECT_EQ(increased, 2);
  EXPECT_EQ(tasks.Progress(TaskTarget::EarnCoin), 1 + 2) << "the coin doubler counts two";
  EXPECT_EQ(tasks.Progress(TaskTarget::NoCoinsWithoutScore), 0);
  EXPECT_EQ(AchievesManager::Instance().LastReported(AchieveType::CollectCoins2), 2);
}

TEST_F(Stats, OneOfEachCountsShieldMagnetAndDoubleScoreOncePerRunAndNeverSprint) {
  // The pickups report only while a one-of-each mission is open.
  using namespace mission_test;
  // The jump and roll goals are out of reach here, so the set stays open while its first mission
  // is tested.
  tasks.SetData(Catalogue({Set({TaskType::OneOfEachPowerup, 4}, {TaskType::Jump, 999}, {TaskType::Roll, 999})}, {}));
  tasks.SetCurrentTaskSet(0);
  tasks.SetInRun(true);
  for (int run = 0; run < 2; ++run) {
    stats->Reset();
    // Mission progress outlives Reset, so it is cleared by hand; otherwise the second run would
    // start from 3.
    tasks.RemoveProgressForThis(TaskTarget::OneOfEachPowerup);
    stats->SetSprintPickups(stats->sprintPickups() + 1);
    EXPECT_EQ(tasks.Progress(TaskTarget::OneOfEachPowerup), 0) << "a sprint never counts";
    // The second round must add nothing to the one-of-each mission: three kinds give 3, not 6. The
    // plain shield mission counts both pickups and is not cleared, so it reads 2 and then 4.
    for (int twice = 0; twice < 2; ++twice) {
      stats->SetShieldPickups(stats->shieldPickups() + 1);
      stats->SetCoinMagnetsPickups(stats->coinMagnetsPickups() + 1);
      stats->SetDoubleMultiplierPickups(stats->doubleMultiplierPickups() + 1);
    }
    EXPECT_EQ(tasks.Progress(TaskTarget::OneOfEachPowerup), 3) << "run " << run;
    EXPECT_EQ(tasks.Progress(TaskTarget::Shield), 2 * (run + 1));
  }
}

TEST_F(Stats, PowerupPickupsCountInTheProfileForLife) {
  for (int i = 0; i < 3; ++i) stats->SetPickedUpPowerups(stats->pickedUpPowerups() + 1);
  stats->Reset();
  // The profile adds up increases across runs: three before the reset and one after it make 4.
  stats->SetPickedUpPowerups(stats->pickedUpPowerups() + 1);
  EXPECT_EQ(profile.stats().Get(Stat::PickupPowerup), 4);
  EXPECT_EQ(tasks.Progress(TaskTarget::Powerups), 4);
}

// --- power-up timers ----------------------------------------------------------

namespace {

// Sets up no real run, just the listening state and one frame; a test that needs the runner moving
// calls StartRunning itself.
struct Timers : Stats {
  ListeningState* state = nullptr;
  void SetUp() override {
    state = Listen();
    Frame();
  }
  GameStats::Powerup Register(PropType type, float seconds) {
    GameStats::Powerup p = stats->RegisterPowerup(type);
    // Overwrites the duration that registering gave, so the tests don't depend on it. The returned
    // handle refers to the listed entry: later updates show in its timeLeft, and it can still be
    // read after the entry has left the list.
    p->timeLeft = seconds;
    return p;
  }
  bool Listed(const GameStats::Powerup& p) const {
    // Compares the entries themselves and not their types, so a replaced shield is not mistaken
    // for its successor.
    for (const auto& q : stats->GetActivePowerups())
      if (q == p) return true;
    return false;
  }
};

}  // namespace

TEST_F(Timers, ANewPickupReplacesTheRunningEntryOfItsKind) {
  GameStats::Powerup first = Register(PropType::shield, 5.0f);
  Register(PropType::coinmagnet, 5.0f);
  GameStats::Powerup second = Register(PropType::shield, 9.0f);
  // The second shield drops the first and joins at the end, leaving magnet, then shield. The
  // active count therefore stays at 2 after three registrations.
  ASSERT_EQ(stats->GetActivePowerups().size(), 2u);
  EXPECT_FALSE(Listed(first));
  EXPECT_TRUE(Listed(second));
  EXPECT_EQ(stats->GetActivePowerups().back(), second) << "in activation order";
  EXPECT_EQ(tasks.Progress(TaskTarget::ActivePowerups), 2);
}

TEST_F(Timers, ShieldAndHelmetStandStillOutsideTheRunningState) {
  struct Case {
    const char* mode;
    std::function<void()> enter;
    bool frozen;
  };
  // The listening state takes the place of running here. An empty routine is passed so that the
  // change of state itself is tested, without the jetpack or sprint being played.
  const Case cases[] = {
      {"running", [this] { game->ChangeState(state, engine::Routine{}); }, false},
      {"jetpack", [this] { game->ChangeState(game->flypack, engine::Routine{}); }, true},
      {"sprint", [this] { game->ChangeState(game->sprint, engine::Routine{}); }, true},
      {"no state", [this] { game->ChangeState(nullptr); }, true},
  };
  for (const Case& c : cases) {
    stats->ClearPowerups();
    c.enter();
    GameStats::Powerup shield = Register(PropType::shield, 5.0f);
    GameStats::Powerup helmet = Register(PropType::helmet, 5.0f);
    // The magnet is the control: it drops from 5 to 4 in all four modes, which proves that the
    // update ran even where the other two stood still.
    GameStats::Powerup magnet = Register(PropType::coinmagnet, 5.0f);
    stats->UpdatePowerupTimes(1.0f);
    float expected = c.frozen ? 5.0f : 4.0f;
    EXPECT_FLOAT_EQ(shield->timeLeft, expected) << c.mode;
    EXPECT_FLOAT_EQ(helmet->timeLeft, expected) << c.mode;
    EXPECT_FLOAT_EQ(magnet->timeLeft, 4.0f) << c.mode;
  }
}

TEST_F(Timers, AWornHelmetHoldsTheShieldTimer) {
  GameStats::Powerup shield = Register(PropType::shield, 5.0f);
  // The flag alone holds the shield. The same one-second step leaves it at 5 while the helmet is
  // worn and takes it to 4 afterwards.
  game->attachment->helmet->isActive = true;
  stats->UpdatePowerupTimes(1.0f);
  EXPECT_FLOAT_EQ(shield->timeLeft, 5.0f);
  game->attachment->helmet->isActive = false;
  stats->UpdatePowerupTimes(1.0f);
  EXPECT_FLOAT_EQ(shield->timeLeft, 4.0f);
}

TEST_F(Timers, ExpiredEntriesGoExceptWhileTheirStateRuns) {
  GameStats::Powerup magnet = Register(PropType::coinmagnet, 0.5f);
  GameStats::Powerup jetpack = Register(PropType::flypack, 0.5f);
  GameStats::Powerup sprint = Register(PropType::sprint, 0.5f);
  // All three entries fall to -0.5, but a set isActive keeps the jetpack and sprint listed. Once a
  // flag is cleared, the next update drops its entry, however short the step.
  game->flypack->isActive = true;
  game->sprint->isActive = true;
  stats->UpdatePowerupTimes(1.0f);
  EXPECT_FALSE(Listed(magnet));
  EXPECT_TRUE(Listed(jetpack));
  EXPECT_TRUE(Listed(sprint));
  EXPECT_EQ(tasks.Progress(TaskTarget::ActivePowerups), 2);
  game->flypack->isActive = false;
  stats->UpdatePowerupTimes(0.1f);
  EXPECT_FALSE(Listed(jetpack));
  game->sprint->isActive = false;
  stats->UpdatePowerupTimes(0.1f);
  EXPECT_FALSE(Listed(sprint));
  EXPECT_TRUE(stats->GetActivePowerups().empty());
}

TEST_F(Timers, TheHelmetEntryOutlivesItsUseByTheCoolDown) {
  Helmet* helmet = game->attachment->helmet;
  helmet->WaitForParticlesDelay = 0.25f;
  helmet->isInCooldown = true;
  GameStats::Powerup entry = Register(PropType::helmet, 1.0f);
  // The helmet's time may run below zero: 1 - 6 = -5 still keeps the entry, and the further 0.25
  // of WaitForParticlesDelay ends it at -5.25. Helmet time moves here because SetUp left the
  // listening state current.
  stats->UpdatePowerupTimes(1.0f + 5.0f);  // 5 s past its end: not yet
  EXPECT_TRUE(Listed(entry));
  EXPECT_TRUE(helmet->isInCooldown);
  stats->UpdatePowerupTimes(0.25f);
  EXPECT_FALSE(Listed(entry));
  EXPECT_FALSE(helmet->isInCooldown) << "the helmet hears its cool-down is over";
}

TEST_F(Timers, NothingCountsWhilePowerupsArePaused) {
  GameStats::Powerup magnet = Register(PropType::coinmagnet, 0.5f);
  stats->pausePowerups = true;
  // Without the pause this step would take the magnet to -1.5 and remove it.
  stats->UpdatePowerupTimes(2.0f);
  EXPECT_TRUE(Listed(magnet));
  EXPECT_FLOAT_EQ(magnet->timeLeft, 0.5f);
}

TEST_F(Timers, RemovedShieldAndHelmetGoAtTheNextUpdate) {
  GameStats::Powerup shield = Register(PropType::shield, 8.0f);
  GameStats::Powerup magnet = Register(PropType::coinmagnet, 8.0f);
  // Removal just sets the time to zero; the entry leaves the list when the next update finds it
  // expired. ClearPowerups, by contrast, empties the list at once.
  stats->RemoveShieldPowerup();
  EXPECT_EQ(shield->timeLeft, 0.0f);
  EXPECT_FLOAT_EQ(magnet->timeLeft, 8.0f);
  stats->UpdatePowerupTimes(kStep);
  EXPECT_FALSE(Listed(shield));
  stats->ClearPowerups();
  EXPECT_TRUE(stats->GetActivePowerups().empty());
}

// The head start is registered with 0 seconds because its sprint times it.
// Counted like any other entry it would be gone the next frame; it stays for
// the whole head start instead, then goes.
TEST_F(Timers, AHeadStartEntryLastsAsLongAsItsSprint) {
  game->Megaheadstart();
  Frame();
  ASSERT_TRUE(game->sprint->isActive);
  ASSERT_EQ(stats->GetActivePowerups().size(), 1u);
  GameStats::Powerup entry = stats->GetActivePowerups().front();
  EXPECT_EQ(entry->type, PropType::headstart2000);
  EXPECT_EQ(AchievesManager::Instance().LastReported(AchieveType::SpeedyStart), 1);
  // More than 30 frames shows that the entry had a real sprint to outlast, since a plain entry
  // with 0 seconds would go at the first update.
  int frames = FramesUntil([this] { return !game->sprint->isActive; });
  EXPECT_GT(frames, 30);
  EXPECT_FALSE(Listed(entry));
  // Still exactly 0, so no time was taken off during the sprint.
  EXPECT_EQ(entry->timeLeft, 0.0f);
}

TEST_F(Timers, TimersStopAtDeathAndGoOnAfterARevive) {
  StartRunning();
  GameStats::Powerup magnet = Register(PropType::coinmagnet, 10.0f);
  Frames(60);
  EXPECT_NEAR(magnet->timeLeft, 9.0f, 0.02f);
  Hit();
  // Two seconds pass after the hit without touching the timer.
  Frames(120);
  EXPECT_NEAR(magnet->timeLeft, 9.0f, 0.02f);
  game->Revive();
  ASSERT_GT(FramesUntil([this] { return game->isPaused(); }), 0);  // the revive pauses after 0.1 s
  game->TriggerPause(false, false);
  Frames(60);
  // The 0.1 s between the revive and its pause counts too: 9 - 0.1 - 1 = 7.9.
  EXPECT_NEAR(magnet->timeLeft, 7.9f, 0.05f);
}

// --- counters from the runner's events ------------------------------------------

TEST_F(Stats, CharacterEventsBecomeCounters) {
  character->gameObject()->AddComponent<CharacterStats>();
  Frame();  // Start subscribes
  character->OnJump.Raise();
  // The track must be set before the event is raised, because the roll is credited to the track
  // the runner is on at that moment: 2 is right, 0 is left.
  character->trackIndex = 2;
  character->OnRoll.Raise();
  character->trackIndex = 0;
  character->OnRoll.Raise();
  // Each hit type is raised once, so a total above 1 gathers more than one kind: gearHit ends at 2
  // and the CrashGears mission at 3.
  for (auto t : {Character::CriticalHitType::Scene, Character::CriticalHitType::Gear,
                 Character::CriticalHitType::MovingTrain, Character::CriticalHitType::Fall,
                 Character::CriticalHitType::None})
    character->OnCriticalHit.Raise(t);
  EXPECT_EQ(stats->jumps(), 1);
  EXPECT_EQ(stats->rolls(), 2);
  EXPECT_EQ(stats->rollsRightTrack(), 1);
  EXPECT_EQ(stats->rollsLeftTrack(), 1);
  EXPECT_EQ(stats->rollsCenterTrack(), 0);
  EXPECT_EQ(stats->gearHit(), 2);
  EXPECT_EQ(stats->movingTrainHit(), 1);
  EXPECT_EQ(stats->fall(), 1);
  EXPECT_EQ(tasks.Progress(TaskTarget::CrashGears), 3);
}
