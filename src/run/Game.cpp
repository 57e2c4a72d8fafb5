/*
 * Takes a session from the menu through the intro into the running state, and by way of Die into
 * the death sequence, from which Revive leads back to running and SkipRevive to the menu. Flypack
 * and sprint cut in as states of their own through ChangeState. Awake has to find the character,
 * track and camera and build the attachments before Start sets the menu going. Update then takes
 * the speed from the curve, steps the current routine and runs the power-up timers down, in that
 * order.
 */
#include "run/Game.h"
#include "engine/SessionStatics.h"

#include "character/GameCamera.h"
#include "engine/Animation.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "pickups/CharacterAttachmentCollection.h"
#include "pickups/DoubleSkillData.h"
#include "pickups/Flypack.h"
#include "pickups/Helmet.h"
#include "pickups/InAirCoinsManager.h"
#include "pickups/PowerupDefaults.h"
#include "pickups/Shield.h"
#include "pickups/PickupParticles.h"
#include "pickups/SpawnUpgradeManager.h"
#include "pickups/Upgrades.h"
#include "pickups/Sprint.h"
#include "pickups/Tramcar.h"
#include "profile/PlayerInfo.h"
#include "progression/AchievesManager.h"
#include "progression/TasksManager.h"
#include "run/GameStats.h"
#include "run/Running.h"
#include "run/SaveMeManager.h"
#include "services/ANALYTICS.h"
#include "track/MovingCoin.h"
#include "track/MovingTrain.h"
#include "track/Track.h"
#include "track/TrackDatas.h"
#include "track/TrackPiece.h"
#include "ui/IngameScreen.h"
#include "ui/UIScreenController.h"

#include <cmath>
#include <ctime>

bool Game::HasLoaded = false;
bool Game::IsTestChar = false;
int Game::preCharacter = 0;
int Game::preCharacterSkin = 0;
namespace {
// Class statics live as long as the process, so their starting values are repeated here. A changed
// initialiser above has to be changed in this lambda too.
const bool kResetStatics = engine::ResetWithEachEngine([] {
  Game::HasLoaded = false;
  Game::IsTestChar = false;
  Game::preCharacter = 0;
  Game::preCharacterSkin = 0;
});

struct RunEvents {
  engine::Event<> started, ended;
};
}  // namespace

engine::Event<>& Game::OnGameStarted() { return engine::Engine::Current().Service<RunEvents>().started; }
engine::Event<>& Game::OnGameEnded() { return engine::Engine::Current().Service<RunEvents>().ended; }

namespace {

// Returns the component already attached, with whatever settings it has, and adds a new one only
// when there is none.
template <typename T>
T* OnObjectOrNew(engine::GameObject* go) {
  if (T* found = go->GetComponent<T>()) return found;
  return go->AddComponent<T>();
}

// Seconds since 1970-01-01 00:00 on the local clock (the wall clock shifted
// by the zone offset), as the run-start preference has always held them.
int64_t LocalSecondsSince1970() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // timegm reads the local calendar fields as if they were UTC, and that is what adds the offset:
  // at UTC+2 an instant of 43200 comes out as 50400.
  return static_cast<int64_t>(timegm(&local));
}

}  // namespace

Game::Game() = default;
Game::~Game() = default;

// Null without a current engine as well as without a Game in it, so callers have to check.
Game* Game::Instance() {
  engine::Engine* e = engine::Engine::CurrentOrNull();
  return e ? e->FindCached<Game>() : nullptr;
}

float Game::Now() const { return engine().time().time(); }

// --- creation and the frame ---------------------------------------------------

void Game::Awake() {
  HasLoaded = true;
  Upgrades::LoadFile();  // the power-up catalogue, once, before anything asks for a duration

  character = Character::Instance();
  track = Track::Instance();
  for (engine::Animation* a : topMenuAnimations) a->SetEnabled(false);
  gameCamera = GameCamera::Instance();
  character->Initialize();
  running = OnObjectOrNew<Running>(gameObject());
  flypack = OnObjectOrNew<Flypack>(gameObject());
  sprint = OnObjectOrNew<Sprint>(gameObject());

  // Until the power-up catalogue is attached the timed power-ups run on
  // their defaults instead of ending the frame they start.
  AttachDefaultPowerupsIfMissing();
  // TopMenu, Die and the stats' timer pass use it without a null check, so it has to exist before
  // Start.
  attachment = std::make_unique<CharacterAttachmentCollection>();

  // Force is false in both calls, so the routine switches the display and ends at once, without
  // the timed switch-off.
  listeners += sprint->OnSprintStart.Add([this] { StartCoroutine(OnInvincibleShowChange(true, false)); });
  listeners += sprint->OnSprintEnd.Add([this] { StartCoroutine(OnInvincibleShowChange(false, false)); });
  listeners += character->OnCriticalHit.Add([this](Character::CriticalHitType t) { OnCriticalHit(t); });

  currentLevelSpeed = Speed(0.0f, currentSpeedInfo);
  stats = &GameStats::Instance();
  // The skill the player chose last time is the one the run fires.
  CurrentSkillType = DoubleSkillData::ChosenSkill(PlayerInfo::Instance().DoubleSkills());
  awakeDone = true;
}

void Game::Start() {
  track->Restart();
  currentThread = GameIntro();
  currentThread.Step();
}

void Game::OnDestroy() { HasLoaded = false; }

void Game::Update() {
  float dt = engine().time().deltaTime();
  if (track->IsRunningOnTutorialTrack()) {
    // The tutorial is run at the curve's start speed for as long as it takes.
    startTime += dt;
    // Moving both origins by dt holds the elapsed time still: 12.5 - 10.0 is 2.5 s, and after a
    // frame of 0.5 s, 13.0 - 10.5 is 2.5 s again.
    internalStartTime += dt;
  } else {
    currentLevelSpeed = Speed(Now() - internalStartTime, currentSpeedInfo);
  }
  currentThread.Step();
  // Tested after the step, because the routine may just have changed the state. Without a state
  // the attachments are not updated, while the timer pass below still runs.
  if (characterState) attachment->Update();
  stats->UpdatePowerupTimes(dt);
}

// Leaving the sprint for anything else calls Abandon first, because its routine is dropped where
// it stands and cannot tidy up after itself. Passing the sprint while it is active skips that and
// begins it afresh. Null leaves an empty routine.
void Game::ChangeState(CharacterState* state) {
  if (characterState == sprint && state != sprint) sprint->Abandon();
  characterState = state;
  currentThread = state ? state->Begin() : engine::Routine{};
}

// The same hand-over with a routine from the caller. The menu, intro and death pass null beside
// theirs, so while they run IsInFlypackMode and IsInSprintMode answer false and IsInSpringJumpMode
// answers true.
void Game::ChangeState(CharacterState* state, engine::Routine thread) {
  if (characterState == sprint && state != sprint) sprint->Abandon();
  characterState = state;
  currentThread = std::move(thread);
}

// The null test keeps an absent state from matching a flypack pointer that Awake has not filled
// yet.
bool Game::IsInFlypackMode() const { return characterState != nullptr && characterState == flypack; }

bool Game::IsInSprintMode() const { return characterState != nullptr && characterState == sprint; }

// Tutorial time is left out, since Update moves startTime along with the clock there.
float Game::GetDuration() const { return Now() - startTime; }

// --- the menu -----------------------------------------------------------------

engine::Routine Game::GameIntro() {
  if (UIScreenController* ui = UIScreenController::Instance()) ui->ShowMainMenu();
  currentThread = TopMenu();
  co_await engine::NextFrame{};
}

void Game::StartTopMenu() { ChangeState(nullptr, TopMenu()); }

// All the setup happens in the first step; after that the routine idles and does not end by
// itself, so the menu lasts until another state change replaces it.
engine::Routine Game::TopMenu() {
  IsInGame = false;
  IsInTopMenu = true;
  track->DeactivateTrackPieces();
  attachment->ResetForMenu();
  attachment->Update();
  stats->ClearPowerups();
  if (flypack->coinsManager) flypack->coinsManager->ReleaseCoins();
  flypack->isActive = false;
  // Leaving a run in the middle of a head start drops the sprint's routine
  // before it could clear its flags; left set, the next run's head start
  // would be refused after the player had spent it.
  sprint->isActive = false;
  sprint->headStart = false;
  rootTrack = nullptr;
  if (engine::Animation* pan = gameCamera->Animation()) {
    pan->transform()->SetLocalPositionAndRotation(engine::kZero, engine::kIdentity);
  }
  StageMenuSequence();
  if (engine::Animation* pan = gameCamera->Animation()) pan->CrossFade("menuIdle", 0.1f);
  for (;;) co_await engine::NextFrame{};
}

void Game::StageMenuSequence() {
  // Stopped before the character is placed, so that none of its pending sequences moves it
  // afterwards.
  character->StopAllCoroutines();
  character->transform()->SetPositionAndRotation({0.0f, 0.68f, 0.0f}, engine::kIdentity);
  character->Restart();
  if (character->characterRoot) character->characterRoot->SetLocalRotation(engine::kIdentity);

  for (engine::Animation* a : topMenuAnimations) {
    a->SetEnabled(true);
    if (!a->states().empty()) a->Play(a->states().front().name);
  }
  track->Restart();
  rootTrack = track->CreateTrackRoot(TrackDatas::CalcFirstEnvType());

  gameCamera->SetEnabled(false);
  gameCamera->state = GameCamera::CemaraState::TopMenu;
  SetFieldOfView(Framed(menuFOV));
  isDead = false;
  gameCamera->StartReset();

  OnStageMenuSequence.Raise();

  attachment->helmet->ResetHelmet();
  attachment->tramcar->SetTramcarDeActive();
  stats->ClearPowerups();
  // Die sets this flag. Left set, it would keep the next run's power-up timers standing still.
  stats->pausePowerups = false;

  // A death in the middle of a speed-helmet blend stops the blend where it
  // was; without this the next run would start on that half-blended curve.
  // Settle where the blend back would have ended.
  StopCoroutine(speedBlend_);
  speedBlend_ = 0;
  currentSpeedInfo.min = speed.min;
  currentSpeedInfo.max = speed.max;
}

// --- a run ------------------------------------------------------------------

void Game::StartNewRun(bool /*duel*/) {
  newRunTime = LocalSecondsSince1970();
  engine().prefs().SetString("newRunTime", std::to_string(newRunTime));
  if (IngameScreen* hud = IngameScreen::instance) {
    hud->collectionCoins = 0.0f;
    hud->inSkillTime = false;
  }
  // Works on the piece the character is on at this moment, so it comes before the intro lays a new
  // track.
  ShowInvincible(false, false);
  // The old flag falls before the new one rises, here as in TopMenu, so these lines never leave
  // both true at once.
  IsInTopMenu = false;
  IsInGame = true;
  ChangeState(nullptr, Intro());
  OnGameStarted().Raise();
  PlayerInfo::Instance().TriggerOnScoreMultiplierChanged();
  if (ANALYTICS::instance) ANALYTICS::instance->levelStartAnalytics();
}

engine::Routine Game::Intro() {
  isInMine = false;
  stats->Reset();
  attachment->ResetForRun();
  attachment->Update();
  isDead = false;

  currentLevelSpeed = Speed(0.0f, currentSpeedInfo);
  // Both clocks start before the camera blend, so outside the tutorial the length of the intro
  // counts towards the duration and the speed curve.
  startTime = internalStartTime = Now();

  character->Restart();
  if (character->CharacterPickupParticleSystem) character->CharacterPickupParticleSystem->ResetForRun();
  SpawnUpgradeManager::Instance().Restart();
  // Asked afresh each run: the last one may have finished the tutorial.
  track->tutorial = !TrackDatas::TutorialCompleted();
  track->SetIsRunningOnTutorialTrack(false);  // laying the tutorial piece says so again
  track->Restart();
  rootTrack = track->CreateTrackRoot(TrackDatas::Instance().firstEnvType);
  track->LayTrackPieces();

  if (engine::Animation* pan = gameCamera->Animation()) {
    if (pan->Play("startPan")) pan->State("startPan")->speed = 1.6f;
  }
  for (engine::Animation* a : topMenuAnimations) {
    a->Stop();
    a->SetEnabled(false);
  }
  OnIntroRun.Raise();

  float duration = character->characterAnimation ? character->characterAnimation->ClipLength("introRun") : 0.0f;
  float startFov = FieldOfView();
  float endFov = Framed(running->cameraFOV);
  // Without the clip there is nothing to wait for: the blend completes at once.
  float factor = duration > 0.0f ? 0.0f : 1.0f;
  while (factor < 1.0f) {
    factor += engine().time().deltaTime() / duration;
    SetFieldOfView(engine::Lerp(startFov, endFov, factor));
    co_await engine::NextFrame{};
  }

  // Sets the exact end value. The last factor can pass 1 (a 1.0 s clip at 0.3 s a frame goes 0.3,
  // 0.6, 0.9, 1.2), and without a clip the loop has not run at all.
  SetFieldOfView(endFov);
  // Clears once more what was counted during the blend, so the score and coins start from zero
  // together with the running state.
  stats->Reset();
  // Asked only now, because laying the track pieces may have set the tutorial flag again.
  isReadyForSlideinPowerups = !track->IsRunningOnTutorialTrack();
  gameCamera->state = GameCamera::CemaraState::InGame;
  ChangeState(running);
  UIScreenController::isGetBtnPressed = false;
}

void Game::UpdateMeters() {
  // Whole metres, with halves going to the even neighbour: at 8 units per metre, z 20 is 2.5 and
  // gives 2, while z 28 is 3.5 and gives 4.
  stats->meters = static_cast<float>(engine::RoundToEven(character->z / distancePerMeter));
  // The achievements below count in full tens of metres: 129 metres are reported as 12.
  int tens = static_cast<int>(stats->meters) / 10;
  AchievesManager& achieves = AchievesManager::Instance();
  if (stats->coins() == 0) {
    achieves.DidAchivements(AchieveType::Stingy, tens);
    achieves.DidAchivements(AchieveType::MiserRun, tens);
    achieves.DidAchivements(AchieveType::AllergictoGold, tens);
  }
  if (SaveMeManager::GetNumberOfSavMe() == 0) achieves.DidAchivements(AchieveType::NoTripRunner, tens);
}

// --- death ------------------------------------------------------------------

void Game::OnCriticalHit(Character::CriticalHitType type) {
  // Without a state there is nobody to take the hit. In the menu, the intro, the checkpoint return
  // and the death sequences it is dropped here, so a runner who is already dying does not die
  // again.
  if (!characterState) return;
  const std::string& sound = DieSound[character->IsFemale() ? 0 : 1];
  if (!sound.empty()) engine().audio().QueueOneShot(sound, 1.0f, 1.0f);
  // The kind matters in Die: a Hit switches the trains and moving coins to their autopilot, a
  // FixedPoint does not.
  dieType = (type == Character::CriticalHitType::Scene || type == Character::CriticalHitType::Fall)
                ? DieType::FixedPoint
                : DieType::Hit;
  characterState->HandleCriticalHit(dieType);
}

// Decides whether a hit ends the run. An active helmet takes it first; failing that, the tutorial
// turns it into a return to the checkpoint. A shield does not save the runner here, it is only
// shut down before the death goes ahead.
void Game::Die() {
  if (attachment->IsActive(attachment->helmet)) {
    attachment->helmet->stop = CharacterAttachment::StopFlag::Request1;
    // Sets the timer entry to 0 and does not erase it; UpdatePowerupTimes keeps it until the
    // particle delay and the cooldown have passed.
    stats->RemoveHoverHelmPowerup();
    character->HelmetTookHit();
    return;
  }
  if (track->IsRunningOnTutorialTrack()) {
    // The flag keeps a second hit during the return from starting another one.
    if (!goingBackToCheckpoint) StartCoroutine(BackToCheckPointSequence());
    return;
  }
  if (attachment->IsActive(attachment->shield)) {
    attachment->shield->stop = CharacterAttachment::StopFlag::Request2;
    stats->RemoveShieldPowerup();
    // Update leaves the attachments alone once the state is null, as it will be from here on, so
    // the shield is stepped by hand to act on the stop request.
    attachment->StepNow(attachment->shield);
  }
  stats->pausePowerups = true;
  isDead = true;
  if (dieType == DieType::Hit || dieType == DieType::Stumble) {
    MovingTrain::ActivateAutoPilot();
    MovingCoin::ActivateAutoPilot();
  }
  OnGameEnded().Raise();
  // Comes after the event, so a coroutine that a listener starts on this component is stopped as
  // well. The main routine is stepped by Update and not scheduled, which is why the next line
  // replaces it separately.
  StopAllCoroutines();
  ChangeState(nullptr, SwitchToDieStateWhenGrounded());
}

engine::Routine Game::SwitchToDieStateWhenGrounded() {
  // A runner hit in the air falls to the ground before the death sequence starts. The three
  // seconds end the wait when there is no ground to reach, as over a gap.
  float fallTimeLeft = 3.0f;
  for (;;) {
    if (character->IsDownOnGround() || fallTimeLeft <= 0.0f) {
      currentThread = DieSequence();
      co_return;
    }
    character->MoveWithGravity();
    fallTimeLeft -= engine().time().deltaTime();
    co_await engine::NextFrame{};
  }
}

// Waits half a second in which taps are not read, then offers the revive and ends at a tap or at
// waitTimeBeforeScreen, whichever comes first. No state is set and nothing follows, so the game
// stands still until Revive, SkipRevive or another state change supplies a routine.
engine::Routine Game::DieSequence() {
  float waitUntil = Now() + waitTimeBeforeScreen;
  float skipUntil = Now() + 0.5f;
  while (Now() < skipUntil) co_await engine::NextFrame{};

  // The half second just waited is included: a sequence that starts 42.7 s into the run reports
  // 43.
  TasksManager::Instance().PlayerDidThis(TaskTarget::TimeDeath, static_cast<int>(std::floor(Now() - startTime)));
  if (UIScreenController* ui = UIScreenController::Instance()) ui->QueuePopup("SaveMePopup");

  const engine::Input& in = engine().input();
  for (;;) {
    bool tapped = in.GetMouseButtonUp(0);
    if (in.touchCount() > 0) {
      engine::TouchPhase phase = in.GetTouch(0).phase;
      tapped = tapped || phase == engine::TouchPhase::Ended || phase == engine::TouchPhase::Canceled;
    }
    if (!(Now() < waitUntil) || tapped) break;
    co_await engine::NextFrame{};
  }
}

engine::Routine Game::SkipRevive() {
  co_await engine::WaitSeconds{0.1f};
  ChangeState(nullptr, TopMenu());
  StartCoroutine(DelayGameOverScreen());
}

engine::Routine Game::DelayGameOverScreen() {
  // The frame's wait lets Update step the menu routine before the game-over screen is asked for.
  co_await engine::NextFrame{};
  if (UIScreenController* ui = UIScreenController::Instance()) ui->GameOverTriggered();
}

// --- revive -----------------------------------------------------------------

void Game::Revive() {
  isRunSide = isLeftSide = isRightSide = checkSideFall = isRunHua = userSideAnimation = false;
  if (character->characterCollider) character->characterCollider->SetEnabled(true);
  stats->pausePowerups = false;
  IsInGame = true;

  // Has to come before the two StartCoroutine calls below, or the pause and the invincible display
  // would be stopped with the rest.
  StopAllCoroutines();
  // The death's shake was frozen with the camera; it ends with the death.
  gameCamera->EndShake();
  gameCamera->OnLateUpdate(false);
  ChangeState(running);

  StartCoroutine(PauseGame());
  isDead = false;
  dieType = DieType::None;

  // Set before Add, so the shield already carries the mark when it is added.
  attachment->shield->Revive = true;
  attachment->Add(attachment->shield);
  StartCoroutine(OnInvincibleShowChange(true, true));
}

engine::Routine Game::PauseGame() {
  // The running state gets about a tenth of a second of play before TriggerPause stops the clock.
  co_await engine::WaitSeconds{0.1f};
  TriggerPause(true, false);
  if (IngameScreen* hud = IngameScreen::instance) hud->ReviveInit();
}

void Game::ShowInvincible(bool show, bool force) {
  TrackPiece* piece = character->OnTrackPiece;
  if (piece) piece->ShowInvincibleRecursiveVisibility(show, force);
}

// A forced show is the revive's: it goes off again after four seconds.
engine::Routine Game::OnInvincibleShowChange(bool show, bool force) {
  ShowInvincible(show, force);
  if (!(show && force)) co_return;
  co_await engine::WaitSeconds{4.0f};
  ShowInvincible(false, false);
}

engine::Routine Game::BackToCheckPointSequence() {
  goingBackToCheckpoint = true;
  ChangeState(nullptr);
  co_await engine::WaitSeconds{backToCheckpointDelayTime};
  // Asked again after the delay, as the player may have gone back to the menu in the meantime;
  // then the character is left where it is.
  if (IsInGame) {
    character->SetBackToCheckPoint(backToCheckpointZoomTime);
    co_await engine::WaitSeconds{backToCheckpointZoomTime};
  }
  // Cleared on both paths; left set, it would make Die ignore the next tutorial hit.
  goingBackToCheckpoint = false;
}

// --- pause and power-ups ------------------------------------------------------

void Game::TriggerPause(bool pauseGame, bool /*ad*/) {
  // Stored before the event is raised, so listeners that ask isPaused get the new answer. Resuming
  // sets the scale to 1 and not to what it was before the pause.
  _paused = pauseGame;
  engine().time().SetTimeScale(pauseGame ? 0.0f : 1.0f);
  OnPauseChange.Raise(pauseGame);
}

void Game::StartFlypack() {
  flypack->headStart = false;
  // Mode and type are set before ChangeState, because that is where the state's Begin is called.
  flypack->powerType = PropType::flypack;
  ChangeState(flypack);
}

void Game::StartSprint() {
  sprint->headStart = false;
  sprint->powerType = PropType::sprint;
  ChangeState(sprint);
}

// Adds the pickup to the counters and tasks; StartSprint by itself counts nothing.
void Game::PickupSprint() {
  StartSprint();
  stats->SetSprintPickups(stats->sprintPickups() + 1);
}

void Game::Megaheadstart() {
  // A press during a head start does not restart it, and a dead runner gets none, but the input
  // event goes out either way.
  if (!sprint->headStart && !isDead) {
    sprint->headStart = true;
    sprint->powerType = PropType::headstart2000;
    ChangeState(sprint);
  }
  OnTurboHeadstartInput.Raise();
}

// --- camera helpers -----------------------------------------------------------

float Game::Aspect() const {
  engine::Camera* cam = gameCamera ? gameCamera->Camera() : nullptr;
  float a = cam ? cam->aspect() : 1.0f;
  // Without a camera, or with an aspect that is not positive, 1 is used, so the field-of-view
  // formula does not get a zero or negative ratio.
  return a > 0.0f ? a : 1.0f;
}

float Game::Framed(float fov) const { return GameCamera::FieldOfViewFor(fov, Aspect()); }

float Game::FieldOfView() const {
  engine::Camera* cam = gameCamera ? gameCamera->Camera() : nullptr;
  return cam ? cam->fieldOfView : 0.0f;
}

// Does nothing without a camera, just as FieldOfView reads 0, so the blends can run through
// without one.
void Game::SetFieldOfView(float fov) {
  if (engine::Camera* cam = gameCamera ? gameCamera->Camera() : nullptr) cam->fieldOfView = fov;
}
