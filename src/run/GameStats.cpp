/*
 * Holds the counters of the current run and turns their changes into progress for tasks,
 * achievements and weekly tasks. Setters take the new total and not an increment: callers read a
 * counter, add to it and write it back. For most of them a nonzero total reports an event, while
 * zero, which a reset writes, reports no task progress. Distance becomes score in CalculateScore,
 * which works from the metres gained since it last scored. Beside the counters stands the list of
 * active power-ups, filled by RegisterPowerup with one entry per type and run down by
 * UpdatePowerupTimes.
 */
#include "run/GameStats.h"

#include "common/SingleInstance.h"
#include "pickups/CharacterAttachmentCollection.h"
#include "pickups/Flypack.h"
#include "pickups/Helmet.h"
#include "pickups/Sprint.h"
#include "profile/PlayerInfo.h"
#include "progression/AchievesManager.h"
#include "progression/TasksManager.h"
#include "run/Game.h"
#include "ui/IngameScreen.h"

#include <algorithm>
#include <random>

namespace {

// The score and the coin count never sit in memory as plain integers, so a
// memory scanner cannot find and poke them. The score's mask is fixed; the
// coins get a fresh one each time the app starts.
constexpr uint32_t kScoreMask = 0x5A17C3E9u;

// Drawn at the first call and then kept for the life of the process, so what Mask stored can be
// read back. A masked count means nothing to a later process and must not be saved in that form.
uint32_t CoinMask() {
  static const uint32_t mask = [] {
    std::random_device rd;
    return static_cast<uint32_t>(rd());
  }();
  return mask;
}

// XOR with the same mask undoes itself, for negative values too: 5 under the mask 3 is stored as
// 6, and 6 ^ 3 is 5 again.
uint32_t Mask(int value, uint32_t mask) { return static_cast<uint32_t>(value) ^ mask; }
int Unmask(uint32_t stored, uint32_t mask) { return static_cast<int>(stored ^ mask); }

TasksManager& Tasks() { return TasksManager::Instance(); }
AchievesManager& Achievements() { return AchievesManager::Instance(); }

// A weekly task comes in three grades with neighbouring values; every first
// grade the run reports is checked here.
constexpr bool ThreeGrades(AchieveType first, AchieveType third) {
  // A distance of 2 leaves room for exactly one value in between, which Weekly3 relies on when it
  // reaches the grades by adding 0, 1 and 2.
  return static_cast<int>(third) - static_cast<int>(first) == 2;
}
// A family newly passed to Weekly3 needs its own line here; otherwise a reordered enum would send
// progress to the wrong tasks without an error.
static_assert(ThreeGrades(AchieveType::Scores1, AchieveType::Scores3));
static_assert(ThreeGrades(AchieveType::CollectCoins1, AchieveType::CollectCoins3));
static_assert(ThreeGrades(AchieveType::CollectGems1, AchieveType::CollectGems3));
static_assert(ThreeGrades(AchieveType::UserHeadSprint1, AchieveType::UserHeadSprint3));
static_assert(ThreeGrades(AchieveType::PickUpPowerUps1, AchieveType::PickUpPowerUps3));
static_assert(ThreeGrades(AchieveType::PickUpShield1, AchieveType::PickUpShield3));
static_assert(ThreeGrades(AchieveType::PickUpMagent1, AchieveType::PickUpMagent3));
static_assert(ThreeGrades(AchieveType::PickUpDoubleScore1, AchieveType::PickUpDoubleScore3));
static_assert(ThreeGrades(AchieveType::PickUpSprint1, AchieveType::PickUpSprint3));
static_assert(ThreeGrades(AchieveType::DieForTrain1, AchieveType::DieForTrain3));
static_assert(ThreeGrades(AchieveType::DieForFall1, AchieveType::DieForFall3));

// The three grades are told the same value.
void Weekly3(AchieveType first, int value) {
  for (int i = 0; i < 3; ++i) Achievements().DidWeeklyTasks(static_cast<AchieveType>(static_cast<int>(first) + i), value);
}

float Now() { return engine::Engine::Current().time().time(); }

}  // namespace

// The fields must start as a masked zero. A plain 0 would unmask to the mask itself and show up as
// a score or coin count.
GameStats::GameStats() : maskedScore_(Mask(0, kScoreMask)), maskedCoins_(Mask(0, CoinMask())) {}

GameStats& GameStats::Instance() { return common::Service<GameStats>(); }

// --- score ------------------------------------------------------------------

int GameStats::score() const { return std::max(0, Unmask(maskedScore_, kScoreMask)); }

// Negative totals are stored as 0.
void GameStats::SetScore(int value) { maskedScore_ = Mask(value <= 0 ? 0 : value, kScoreMask); }

void GameStats::CalculateScore() {
  // Only new ground scores. Standing still or a smaller distance leaves the mark where it was, so
  // no stretch is paid twice.
  if (!(meters > _metersLastUsedForScore)) return;
  float gained = meters - _metersLastUsedForScore;
  _meterScore = gained;
  _metersLastUsedForScore = meters;
  // The fraction is cut off. From 120 to 127 metres at a multiplier of 3, 7 * 3 = 21 points are
  // added.
  int added = static_cast<int>(gained * static_cast<float>(PlayerInfo::Instance().scoreMultiplier()));
  SetScore(score() + added);

  // Achievements and weekly grades are told the run's total, the tasks below only what this call
  // added.
  int s = score();
  for (AchieveType a : {AchieveType::NoviceRunner, AchieveType::Sprinter, AchieveType::_5KRunner,
                        AchieveType::Marathoner, AchieveType::_10KClub, AchieveType::_50KClub,
                        AchieveType::_100KClub, AchieveType::MillionClub})
    Achievements().DidAchivements(a, s);
  Weekly3(AchieveType::Scores1, s);

  // The three "without" tasks collect score here, and SetCoins, SetRolls and SetJumps take their
  // progress away again as soon as the thing to be avoided happens.
  for (TaskTarget t : {TaskTarget::Score, TaskTarget::NoCoinsWithoutScore, TaskTarget::NoRollsWithoutScore,
                       TaskTarget::NoJumpsWithoutScore})
    Tasks().PlayerDidThis(t, added);
  // A helmet as the only active entry does not count as a power-up for this task.
  bool onlyHelmet = _listOfActivePowerups.size() == 1 && _listOfActivePowerups[0]->type == PropType::helmet;
  if (_listOfActivePowerups.empty() || onlyHelmet) Tasks().PlayerDidThis(TaskTarget::NoPowerUpsWithoutScore, added);
  if (scoreBoosterActivated_) Tasks().PlayerDidThis(TaskTarget::ScoreWithScorebooster, added);
  OnScoreChanged.Raise();
}

// Pays 30 points times the multiplier, so 120 at a multiplier of 4. Types outside the two groups,
// such as flypack, helmet and the head start, earn nothing.
void GameStats::AddScoreForPickup(PropType type) {
  bool power = type == PropType::doubleMultiplier || type == PropType::coinmagnet || type == PropType::shield ||
               type == PropType::sprint;
  bool other = type == PropType::chest || type == PropType::letters;
  if (!power && !other) return;
  int bonus = 30 * PlayerInfo::Instance().scoreMultiplier();
  SetScore(score() + bonus);
  for (TaskTarget t : {TaskTarget::Score, TaskTarget::NoCoinsWithoutScore, TaskTarget::NoRollsWithoutScore,
                       TaskTarget::NoJumpsWithoutScore})
    Tasks().PlayerDidThis(t, bonus);
  // Chests and letters are not power-ups, so their bonus also counts towards the task of scoring
  // without any.
  if (other) Tasks().PlayerDidThis(TaskTarget::NoPowerUpsWithoutScore, bonus);
}

// Based on rawMultiplier, where the score earned by running uses scoreMultiplier: 50 coins at a
// raw multiplier of 3 convert to 300.
int GameStats::CoinToScoreConversion(int coins) const { return coins * PlayerInfo::Instance().rawMultiplier() * 2; }

int GameStats::GemToScoreConversion(int gems) const { return gems * PlayerInfo::Instance().rawMultiplier() * 10; }

// --- counters ---------------------------------------------------------------

int GameStats::coins() const { return Unmask(maskedCoins_, CoinMask()); }

void GameStats::SetCoins(int value) {
  maskedCoins_ = Mask(value, CoinMask());
  for (AchieveType a : {AchieveType::PocketChange, AchieveType::LumpSum, AchieveType::Payday, AchieveType::MoneyBags,
                        AchieveType::Magnet})
    Achievements().DidAchivements(a, value);
  Weekly3(AchieveType::CollectCoins1, value);
  OnCoinsChanged.Raise();
  // A reset writes 0. Achievements and change listeners have been told by now, but no coin was
  // earned and the no-coins task keeps its progress.
  if (value == 0) return;
  OnCoinsIncreased.Raise();
  // A call counts as one coin, or as two with double coins, however far the total has moved.
  Tasks().PlayerDidThis(TaskTarget::EarnCoin, PlayerInfo::Instance().hasDoubleCoins() ? 2 : 1);
  Tasks().RemoveProgressForThis(TaskTarget::NoCoinsWithoutScore);
}

void GameStats::SetGems(int value) {
  gems_ = value;
  for (AchieveType a :
       {AchieveType::LuckStrike, AchieveType::GEMAmateur, AchieveType::GEMCollector, AchieveType::GEMexpert})
    Achievements().DidAchivements(a, value);
  // Unlike the coins, gems have no test for zero, so a reset reports 0 here as well.
  Weekly3(AchieveType::CollectGems1, value);
}

void GameStats::SetJumps(int value) {
  jumps_ = value;
  OnJumpsChanged.Raise();
  // The change event goes out for a reset too, but 0 must not count as a jump or take progress
  // from the no-jumps task.
  if (value == 0) return;
  Tasks().PlayerDidThis(TaskTarget::Jump, 1);
  Tasks().RemoveProgressForThis(TaskTarget::NoJumpsWithoutScore);
}

void GameStats::SetRolls(int value) {
  rolls_ = value;
  OnRollsChanged.Raise();
  if (value == 0) return;
  Tasks().PlayerDidThis(TaskTarget::Roll, 1);
  Tasks().RemoveProgressForThis(TaskTarget::NoRollsWithoutScore);
}

namespace {
// The plain counters: store, and count one event when the value is not zero.
void Count(int& field, int value, TaskTarget target) {
  field = value;
  // What is reported is one event, not the size of the change: going from 4 to 5 and going from 0
  // to 5 both add 1.
  if (value != 0) Tasks().PlayerDidThis(target, 1);
}
}  // namespace

void GameStats::SetRollsLeftTrack(int v) { Count(rollsLeftTrack_, v, TaskTarget::RollLeft); }
void GameStats::SetRollsCenterTrack(int v) { Count(rollsCenterTrack_, v, TaskTarget::RollCenter); }
void GameStats::SetRollsRightTrack(int v) { Count(rollsRightTrack_, v, TaskTarget::RollRight); }
void GameStats::SetCoinsCollectedOnLeftTrack(int v) {
  Count(coinsCollectedOnLeftTrack_, v, TaskTarget::CollectCoinsLeftLane);
}
void GameStats::SetCoinsCollectedOnCenterTrack(int v) {
  Count(coinsCollectedOnCenterTrack_, v, TaskTarget::CollectCoinsCenterLane);
}
void GameStats::SetCoinsCollectedOnRightTrack(int v) {
  Count(coinsCollectedOnRightTrack_, v, TaskTarget::CollectCoinsRightLane);
}
void GameStats::SetCoinsInAir(int v) { Count(coinsInAir_, v, TaskTarget::EarnCoinWithoutTouchingGround); }
void GameStats::SetCoinsCoinMagnet(int v) { Count(coinsCoinMagnet_, v, TaskTarget::CoinsWithMagnet); }
void GameStats::SetGearHit(int v) { Count(gearHit_, v, TaskTarget::CrashGears); }
void GameStats::SetChestPickups(int v) { Count(chestPickups_, v, TaskTarget::Chestes); }
void GameStats::SetLetterPickups(int v) { Count(letterPickups_, v, TaskTarget::Letters); }
void GameStats::SetSaveMeSymbolPickup(int v) { Count(saveMeSymbolPickup_, v, TaskTarget::PickupKeys); }

void GameStats::SetMovingTrainHit(int v) {
  // Feeds the same task as SetGearHit; only the weekly tasks tell a moving train apart.
  Count(movingTrainHit_, v, TaskTarget::CrashGears);
  if (v != 0) Weekly3(AchieveType::DieForTrain1, 1);
}

void GameStats::SetFall(int v) {
  Count(fall_, v, TaskTarget::Fall);
  if (v != 0) Weekly3(AchieveType::DieForFall1, 1);
}

void GameStats::SetPickedUpPowerups(int v) {
  pickedUpPowerups_ = v;
  // Stops a reset here, since the lines below add to the profile's statistics and take progress
  // from the no-power-ups task.
  if (v == 0) return;
  PlayerInfo::Instance().stats().Add(Stat::PickupPowerup, 1);
  Tasks().PlayerDidThis(TaskTarget::Powerups, 1);
  Tasks().RemoveProgressForThis(TaskTarget::NoPowerUpsWithoutScore);
  Weekly3(AchieveType::PickUpPowerUps1, 1);
}

// The index operator creates the entry if there is none. That matters, because
// ReportOneOfEachPowerupIfApplicable passes over types that are not in the map.
void GameStats::ClearOneOfEachStatus(PropType type) { _taskEachPowerupPickupStatus[type] = false; }

void GameStats::SetShieldPickups(int v) {
  shieldPickups_ = v;
  // Zero makes the type count again for the one-of-each task, so a new run can collect it afresh.
  if (v == 0) return ClearOneOfEachStatus(PropType::shield);
  ReportOneOfEachPowerupIfApplicable(PropType::shield);
  Tasks().PlayerDidThis(TaskTarget::Shield, 1);
  Weekly3(AchieveType::PickUpShield1, 1);
}

void GameStats::SetCoinMagnetsPickups(int v) {
  coinMagnetsPickups_ = v;
  if (v == 0) return ClearOneOfEachStatus(PropType::coinmagnet);
  ReportOneOfEachPowerupIfApplicable(PropType::coinmagnet);
  Tasks().PlayerDidThis(TaskTarget::Magnets, 1);
  Weekly3(AchieveType::PickUpMagent1, 1);
}

void GameStats::SetDoubleMultiplierPickups(int v) {
  doubleMultiplierPickups_ = v;
  if (v == 0) return ClearOneOfEachStatus(PropType::doubleMultiplier);
  ReportOneOfEachPowerupIfApplicable(PropType::doubleMultiplier);
  Tasks().PlayerDidThis(TaskTarget::DoubleMultiplier, 1);
  Weekly3(AchieveType::PickUpDoubleScore1, 1);
}

void GameStats::SetSprintPickups(int v) {
  sprintPickups_ = v;
  if (v == 0) return;
  ReportOneOfEachPowerupIfApplicable(PropType::sprint);
  Tasks().PlayerDidThis(TaskTarget::Sprint, 1);
  Weekly3(AchieveType::PickUpSprint1, 1);
}

void GameStats::SetScoreBoosterActivated(bool value) {
  scoreBoosterActivated_ = value;
  PlayerInfo& profile = PlayerInfo::Instance();
  // The profile gets the flag before the multiplier event is triggered, so listeners that read the
  // multiplier find the new state.
  profile.SetScoreBoosterActivated(value);
  profile.TriggerOnScoreMultiplierChanged();
}

void GameStats::ReportOneOfEachPowerupIfApplicable(PropType powerupType) {
  // While the task is not active no flag is set, so a pickup made before then does not use up its
  // type.
  if (!Tasks().IsTaskTargetActive(TaskTarget::OneOfEachPowerup)) return;
  auto it = _taskEachPowerupPickupStatus.find(powerupType);
  // A type counts once; further pickups are passed over until its flag is cleared by a pickup
  // total of 0.
  if (it == _taskEachPowerupPickupStatus.end() || it->second) return;
  it->second = true;
  Tasks().PlayerDidThis(TaskTarget::OneOfEachPowerup, 1);
}

// Counters whose setters do something at zero, such as raising a change event or clearing a
// one-of-each flag, go through them; others are simply assigned. Active power-ups are not touched,
// ClearPowerups is there for those.
void GameStats::Reset() {
  SetScore(0);
  _meterScore = 0.0f;
  // Has to go back to 0 along with meters. If it kept the old distance, CalculateScore would add
  // nothing until the new run had passed it.
  _metersLastUsedForScore = 0.0f;
  SetCoins(0);
  SetGems(0);
  coinsCoinMagnet_ = 0;
  SetScoreBoosterActivated(false);
  meters = 0.0f;
  SetJumps(0);
  SetRolls(0);
  rollsLeftTrack_ = rollsCenterTrack_ = rollsRightTrack_ = 0;
  gearHit_ = 0;
  fall_ = 0;
  SetShieldPickups(0);
  letterPickups_ = 0;
  SetCoinMagnetsPickups(0);
  chestPickups_ = 0;
  pickedUpPowerups_ = 0;
  SetDoubleMultiplierPickups(0);
}

// --- power-up timers --------------------------------------------------------

void GameStats::ReportActivePowerupCount() {
  // Removing first makes the report a replacement and not a sum: after 2 and then 3 active entries
  // the task stands at 3, not 5.
  Tasks().RemoveProgressForThis(TaskTarget::ActivePowerups);
  Tasks().PlayerDidThis(TaskTarget::ActivePowerups, static_cast<int>(_listOfActivePowerups.size()));
}

// Starts the timer of a power-up and returns its entry. The list shares that entry, so the caller
// can watch timeLeft run down and may go on holding it after it has left the list.
GameStats::Powerup GameStats::RegisterPowerup(PropType type) {
  auto entry = std::make_shared<ActiveProp>();
  entry->type = type;
  entry->timeActivated = Now();
  IngameScreen* hud = IngameScreen::instance;
  // During skill time the HUD's skill length, less one second, replaces the duration the player's
  // upgrades give.
  if (hud && hud->inSkillTime)
    entry->timeLeft = hud->SkillTime - 1.0f;
  else
    entry->timeLeft = PlayerInfo::Instance().GetPowerupDuration(type);
  if (type == PropType::headstart2000) {
    entry->timeLeft = 0.0f;
    Achievements().DidAchivements(AchieveType::HeadStart, 1);
    Achievements().DidAchivements(AchieveType::SpeedyStart, 1);
    Weekly3(AchieveType::UserHeadSprint1, 1);
  }
  // A new pickup restarts the timer instead of stacking a second one.
  std::erase_if(_listOfActivePowerups, [type](const Powerup& p) { return p->type == type; });
  AddScoreForPickup(type);
  _listOfActivePowerups.push_back(entry);
  ReportActivePowerupCount();
  return entry;
}

void GameStats::UpdatePowerupTimes(float deltaTime) {
  if (pausePowerups) return;
  Game* game = Game::Instance();
  // IsInSpringJumpMode is true whenever no character state is set, so helmet and shield timers
  // also stand still in the intro and during a checkpoint return.
  bool inPowerState = game && (game->IsInFlypackMode() || game->IsInSprintMode() || game->IsInSpringJumpMode());
  Helmet* helmet = game ? game->attachment->helmet : nullptr;
  bool helmetWorn = helmet && helmet->isActive;
  bool flypackActive = game && game->flypack && game->flypack->isActive;
  bool sprintActive = game && game->sprint && game->sprint->isActive;

  // Runs backwards, so erasing an entry does not shift those still to be visited; an empty list
  // ends the loop at once. The local copy of the pointer keeps the entry alive past the erase.
  for (size_t i = _listOfActivePowerups.size(); i-- > 0;) {
    Powerup p = _listOfActivePowerups[i];
    bool guardian = p->type == PropType::helmet || p->type == PropType::shield;
    // Helmet and shield keep their time while a flypack or sprint carries the runner. The shield
    // also waits for a worn helmet, so the two are used up one after the other.
    bool frozen = (guardian && inPowerState) || (p->type == PropType::shield && helmetWorn);
    // The head start is timed by its sprint, not by its entry (registered with
    // 0 seconds): it stays for as long as that sprint runs, so the run does not
    // lose it, and its count in ActivePowerups, on the very next frame.
    bool headStart = p->type == PropType::headstart2000;
    if (!frozen && !headStart) p->timeLeft -= deltaTime;

    if (headStart) {
      if (sprintActive) continue;
    } else {
      // An entry at exactly 0 is still kept. One set to 0 by the Remove methods goes only after a
      // later subtraction has taken it below.
      if (!(p->timeLeft < 0.0f)) continue;
      // A flypack or sprint that outlasts its timer keeps its entry until the component is no
      // longer active.
      if (p->type == PropType::flypack && flypackActive) continue;
      if (p->type == PropType::sprint && sprintActive) continue;
      if (p->type == PropType::helmet) {
        float delay = helmet ? helmet->WaitForParticlesDelay : 0.0f;
        // The entry stays on below zero to cover the particles and the cooldown: with a delay of 1
        // s and a cooldown of 3 s it goes once timeLeft has reached -4, and only then is the
        // helmet reset.
        if (p->timeLeft > -(delay + PlayerInfo::Instance().GetHelmCoolDown())) continue;
        if (helmet) helmet->ResetHelmet();
      }
    }
    _listOfActivePowerups.erase(_listOfActivePowerups.begin() + static_cast<std::ptrdiff_t>(i));
    ReportActivePowerupCount();
  }
}

// Entries still held by a caller survive this, but their timers no longer run.
void GameStats::ClearPowerups() {
  _listOfActivePowerups.clear();
  Tasks().RemoveProgressForThis(TaskTarget::ActivePowerups);
}

// Leaves the entry in the list, so that removing it and reporting the new count stay with
// UpdatePowerupTimes. A frozen entry waits there until its timer may run again.
void GameStats::RemoveShieldPowerup() {
  for (const Powerup& p : _listOfActivePowerups)
    if (p->type == PropType::shield) p->timeLeft = 0.0f;
}

// For the helmet, 0 is also where the particle delay and cooldown begin, so its entry remains
// listed for that long.
void GameStats::RemoveHoverHelmPowerup() {
  for (const Powerup& p : _listOfActivePowerups)
    if (p->type == PropType::helmet) p->timeLeft = 0.0f;
}
