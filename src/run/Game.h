// The root of the play scene and owner of the run: the menu, the intro, the
// character's states while running, the death sequences and the hand-over to
// the revive offer and the game-over screen.
//
// The whole state machine is one routine, currentThread, advanced once per
// frame. A character state supplies it through Begin; the menu, intro and
// death sequences are Game's own. Switching state replaces the routine; the
// old one is dropped, never finished. The short timed sequences beside it
// (the pause after a revive, the invincible display, the checkpoint return,
// the delayed game-over screen) are scheduled routines of this component.
#pragma once

#include "character/Character.h"
#include "common/Variable.h"
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Routine.h"
#include "pickups/DoubleSkill.h"
#include "run/CharacterState.h"
#include "run/SpeedInfo.h"
#include "run/Swipe.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Animation;
}

class CharacterAttachmentCollection;
class Flypack;
class GameCamera;
class GameStats;
class Running;
class Sprint;
class Track;
class TrackPiece;

class Game : public engine::Component {
 public:
  Game();
  ~Game() override;
  // The one in the scene, or null.
  static Game* Instance();

  // Class-wide.
  static bool HasLoaded;
  // The current engine's, so listeners never outlive its scene.
  static engine::Event<>& OnGameStarted();  // a new run is started
  static engine::Event<>& OnGameEnded();    // the runner died
  // A character tried for one run; the screen controller restores the choice.
  static bool IsTestChar;
  static int preCharacter;
  static int preCharacterSkin;

  // Speed.
  SpeedInfo speed;             // base settings; its ramp length serves every curve
  SpeedInfo currentSpeedInfo;  // the live curve, blended during a speed helmet
  SpeedInfo highSpeedInfo;     // "highSpeedhelm"
  float highSpeedFOV = 10.0f;
  SpeedInfo hotrodSpeedInfo;   // "speedhelm"
  float speedFOV = 5.0f;
  SpeedInfo selectedHelmSpeedInfo;
  float selectedHelmSpeedFOV = 0.0f;
  float trasitionTime = 1.0f;       // seconds of a speed-helmet blend
  float currentLevelSpeed = 30.0f;  // what the curve gives now
  float currentSpeed = 0.0f;        // what the runner moves at; written by the active state
  float startTime = 0.0f;           // game time the run's intro began
  float internalStartTime = 0.0f;   // origin of the speed curve's clock
  float distancePerMeter = 8.0f;
  float menuFOV = 50.0f;  // the menu's view of the runner (vertical, see GameCamera::FieldOfViewFor)

  // Input.
  SwipeInfo swipe;
  std::optional<Swipe> currentSwipe;
  bool isInMine = false;  // tilt steering (the car)

  // Run state.
  engine::Routine currentThread;
  CharacterState* characterState = nullptr;
  Running* running = nullptr;
  Flypack* flypack = nullptr;
  Sprint* sprint = nullptr;
  Character* character = nullptr;
  Track* track = nullptr;
  GameCamera* gameCamera = nullptr;
  GameStats* stats = nullptr;
  std::unique_ptr<CharacterAttachmentCollection> attachment;
  bool isDead = false;
  bool awakeDone = false;
  DieType dieType = DieType::None;
  float waitTimeBeforeScreen = 3.0f;  // seconds from death until a tap may close the death sequence
  bool goingBackToCheckpoint = false;
  float backToCheckpointDelayTime = 0.7f;
  float backToCheckpointZoomTime = 1.0f;
  bool isReadyForSlideinPowerups = false;
  bool wasButtonClicked = false;  // the pause screen was asked for by a button, not by losing focus
  int64_t newRunTime = 0;  // run start, whole seconds since 1970 in local time
  DoubleSkillType CurrentSkillType = DoubleSkillType::Shield;
  TrackPiece* rootTrack = nullptr;
  // Side-running flags, owned by the character's collision handling.
  bool isRunSide = false, isLeftSide = false, isRightSide = false;
  bool checkSideFall = false, isRunHua = false, userSideAnimation = false;
  std::array<std::string, 2> DieSound;  // 0 for female characters, 1 for the others
  std::vector<engine::Animation*> topMenuAnimations;  // scenery that idles in the menu
  common::Variable<bool> IsInGame{false};
  common::Variable<bool> IsInTopMenu{false};

  engine::Event<float> OnSpeedChanged;  // each step of a speed-helmet blend
  engine::Event<> OnTurboHeadstartInput;
  engine::Event<bool> OnPauseChange;
  engine::Event<> OnStageMenuSequence;
  engine::Event<> OnIntroRun;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // Run control.
  void StartNewRun(bool duel);
  void StartTopMenu();
  void Die();
  void Revive();
  engine::Routine SkipRevive();
  void TriggerPause(bool pauseGame, bool ad);
  void HandlePause(bool unhandlale) { _unHandlable = unhandlale; }
  bool isPaused() const { return _paused; }
  void ChangeState(CharacterState* state);
  void ChangeState(CharacterState* state, engine::Routine thread);

  // Power-up entry points.
  void StartFlypack();
  void StartSprint();
  void PickupSprint();
  void Megaheadstart();
  void ActivateHighSpeed(const std::string& type);
  void DeactivateHighSpeed();

  // Called once per frame by every character state's routine.
  void HandleControls();
  void UpdateMeters();
  SwipeDir AnalyzeSwipe(const Swipe& s);

  // Queries.
  bool IsInFlypackMode() const;
  bool IsInSprintMode() const;
  bool IsInSpringJumpMode() const { return characterState == nullptr; }
  float GetDuration() const;
  float NormalizedGameSpeed() const { return currentSpeed / speed.min; }
  float RunNormalizedGameSpeed() const;
  float HighSpeedFOV() const { return highSpeedFOV; }
  float SpeedFOV() const { return speedFOV; }
  // The speed curve: from info.min to info.max over the base ramp length.
  float Speed(float t, const SpeedInfo& info) const;

 private:
  engine::Routine GameIntro();
  engine::Routine TopMenu();
  engine::Routine Intro();
  engine::Routine SwitchToDieStateWhenGrounded();
  engine::Routine DieSequence();
  engine::Routine DelayGameOverScreen();
  engine::Routine PauseGame();
  engine::Routine OnInvincibleShowChange(bool show, bool force);
  engine::Routine BackToCheckPointSequence();
  void StageMenuSequence();
  void OnCriticalHit(Character::CriticalHitType type);
  void ShowInvincible(bool show, bool force);
  float Now() const;
  float Aspect() const;
  float Framed(float fov) const;  // the screen's field of view for an authored one
  void SetFieldOfView(float fov);
  float FieldOfView() const;
  engine::Vec3 TouchToWorld(engine::Vec2 screen) const;

  bool _paused = false;
  bool _unHandlable = false;
  engine::RoutineId speedBlend_ = 0;
};
