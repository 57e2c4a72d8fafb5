/*
 * Drives the HUD from Update, which steps the multiplier label, the countdown, the score, the
 * hint, the charge meter, the double tap and the blink, in that order. FeedCharge raises
 * collectionCoins, UpdateCharge turns a full meter into canUserSkill, and HandleDoubleTap spends
 * it through RunSkill; a timed routine or EndDoubleShield then closes the skill. Listeners added
 * in Init refresh the multiplier and coin labels between frames. Skill and hint deadlines are in
 * game time and stand still in a pause, while countdowns use real time because the game is paused
 * under them and EndCountdown is what lifts that pause.
 */
#include "ui/IngameScreen.h"
#include "engine/SessionStatics.h"

#include "character/Character.h"
#include "common/Strings.h"
#include "engine/Engine.h"
#include "engine/ui/Anchor.h"
#include "engine/ui/Format.h"
#include "engine/ui/Label.h"
#include "engine/ui/Root.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TouchArea.h"
#include "engine/ui/Tween.h"
#include "pickups/CharacterAttachmentCollection.h"
#include "pickups/DoubleSkillData.h"
#include "pickups/Helmet.h"
#include "pickups/Shield.h"
#include "pickups/Sprint.h"
#include "profile/PlayerInfo.h"
#include "progression/TasksManager.h"
#include "run/Game.h"
#include "run/GameStats.h"
#include "run/Running.h"
#include "track/Track.h"
#include "ui/SlideinPowerupHelper.h"
#include "ui/UIScreenController.h"

#include <cmath>
#include <cstdlib>

IngameScreen* IngameScreen::instance = nullptr;
namespace {
// The last engine's HUD is gone with it.
const bool kResetStatics = engine::ResetWithEachEngine([] { IngameScreen::instance = nullptr; });
}  // namespace

namespace {

std::string Text(common::LanguageKey key) { return engine::Engine::Current().Service<common::Strings>().Get(key); }

void SetOn(engine::Transform* t, bool on) {
  if (t) t->gameObject()->SetActive(on);
}

}  // namespace

void IngameScreen::Awake() {
  instance = this;
  // Keeps the normal duration aside, because RunSkill overwrites SkillTime for a shield and the
  // end of a skill restores it from here.
  skillTime = SkillTime;
}

void IngameScreen::OnDestroy() {
  // The comparison matters when a newer HUD has already taken the pointer in its Awake: the old
  // one must not clear it on its way out.
  if (instance == this) instance = nullptr;
}

std::string IngameScreen::ScoreText(int value) {
  // 99,999 is the last value that needs padding. 100,000 has six digits by itself, so the label
  // keeps its width across the switch.
  return value <= 99999 ? engine::ui::PadDigits(value, 6) : std::to_string(value);
}

float IngameScreen::MultiplierBoxWidth(size_t length) {
  // Two characters such as "x5" give 50 and three such as "x10" give 10 * 3 - 20 + 50 = 60; the
  // formula also yields 50 at two, so the branches meet without a jump.
  return length <= 2 ? 50.0f : 10.0f * static_cast<float>(length) - 20.0f + 50.0f;
}

float IngameScreen::ChargeNeeded() const {
  // UpdateCharge divides by this result, so it has to stay above zero.
  float needed = PlayerInfo::Instance().GetPowerupDuration(PropType::ChargeEnergy);
  // A zero from a missing catalogue would make the skill free from the first frame.
  return needed > 0.0f ? needed : kChargeWithoutCatalogue;
}

// --- building and showing -------------------------------------------------------

void IngameScreen::Init() {
  UIBaseScreen::Init();
  scoreLabel_ = LabelNode("ScoreLabel");
  multiplierLabel_ = LabelNode("MultiplierLabel");
  coinLabel_ = LabelNode("CoinLabel");
  headingLabel_ = LabelNode("CountdownHeading");
  numberLabel_ = LabelNode("CountdownNumber");
  powerCenter_ = SpriteNode("PowerCenter");
  skillIcon_ = SpriteNode("SkillIcon");
  multiplierBox_ = Node("MultiplierBox");
  leanTip_ = Node("LeanTip");
  powerupBar_ = Node("PowerupBar");
  pauseButton_ = Node("PauseButton");
  hints_ = Node("BottomRightHints");
  skillEffect_ = Node("SkillEffect");
  twinkle1_ = Node("TwinkleObj1");
  twinkle2_ = Node("TwinkleObj2");
  // The resting scale that each countdown frame multiplies from. Multiplying the label's current
  // scale instead would make the number grow from frame to frame.
  if (numberLabel_) numberScale_ = numberLabel_->transform()->localScale();
  if (auto* helmet = TouchNode("HelmetButton")) listeners += helmet->onClick.Add([this] { ThemeBtnClick(); });

  // A second subscription would run each of these handlers twice per event, so a repeated Init
  // skips them.
  if (!inited_) {
    inited_ = true;
    listeners += PlayerInfo::Instance().onScoreMultiplierChanged.Add([this] { resetMultiplierLabel(); });
    listeners += GameStats::Instance().OnCoinsChanged.Add([this] { OnCoinsChanged(); });
    listeners += Game::OnGameStarted().Add([this] { OnGameStarted(); });
    // A dying runner cannot be paused: the button goes with the death, back with a revive.
    listeners += Game::OnGameEnded().Add([this] { SetPauseButtonVisibility(false); });
    listeners += UIScreenController::OnApplicationResumed().Add([this] { ResumeOwedRevive(); });
  }
  // The events report later changes only, so the labels get their present values here.
  resetMultiplierLabel();
  SetScoreLabel();
  ClearCountdownLabels();
  SetOn(skillEffect_, false);
  SetOn(leanTip_, false);

  // Room for a banner at the top: the left group moves below it; the right
  // group only by what the banner leaves of its own 30-pixel margin (never up
  // and off the screen on a dense display).
  if (UIScreenController* ui = UIScreenController::Instance()) {
    auto* root = gameObject()->GetComponentInParent<engine::ui::Root>(true);
    float perUnit = root ? root->pixelsPerUnit() : 1.0f;
    // Without a Root one unit counts as one pixel. At 2 pixels per unit a 100 pixel banner is 50
    // units: the left group drops 50 and the right max(0, 15 - 50) = 0. A 20 pixel banner is 10
    // units: the left drops 10 and the right 5.
    float banner = ui->bannerHeight() / perUnit;
    if (engine::Transform* t = Node("TopLeft"))
      if (auto* a = t->gameObject()->GetComponent<engine::ui::Anchor>()) a->offset.y -= banner;
    if (engine::Transform* t = Node("TopRight"))
      if (auto* a = t->gameObject()->GetComponent<engine::ui::Anchor>())
        a->offset.y -= std::max(0.0f, 30.0f / perUnit - banner);
  }
}

void IngameScreen::OnEnable() {
  realCarry_ = 0.0f;
  // The hint's deadline is in game time, so a hint cut off by a pause comes back here with its
  // remaining seconds.
  SetOn(hints_, hintUntil_ > 0.0f);
  if (skillIcon_) {
    Game* game = Game::Instance();
    skillIcon_->spriteName = DoubleSkillData::IconName(game ? game->CurrentSkillType : DoubleSkillType::Shield);
  }
  canPlaySound = true;
  // A pause stops the skill's timer with the screen; it goes on for what was
  // left (game time stood still meanwhile), or the skill would never end.
  if (inSkillTime && skillRoutine_ == 0) {
    // A skill due to end at game time 42 with the clock at 40 gets 2 more seconds; a deadline
    // already passed gives 0 and ends it at once. The zero handle checked above keeps a second
    // timer from starting beside a live one.
    float left = std::max(0.0f, skillEndsAt_ - engine().time().time());
    skillRoutine_ = StartCoroutine(EndDoubleSkill(left));
  }
}

void IngameScreen::Show() {
  UIBaseScreen::Show();
  Game* game = Game::Instance();
  if (!game) {
    engine::Log::Error("You must be running the wrong scene");
    return;
  }
  UIScreenController* ui = UIScreenController::Instance();
  bool focused = !ui || ui->gameIsFocused();
  // Returning to a game that is still paused counts the run in first. The 3 countdown seconds pass
  // at 1.75 per real second, so this takes about 1.7 real seconds.
  if (game->isPaused() && focused) {
    StartCountdown(3.0f);
  } else {
    TasksManager::Instance().SetInRun(true);
    if (!(multiplierColour_ == kMultiplierNormal)) SetMultiplierColour(kMultiplierNormal);
  }
  OnCoinsChanged();
  SetScoreLabel();
  SetPauseButtonVisibility(true);
}

void IngameScreen::Hide() {
  UIBaseScreen::Hide();
  resetMultiplierLabel();
  // Dropping the countdown does not resume the game, since the unpausing is in EndCountdown; a
  // later Show can start a new count.
  countdownRunning_ = false;
  isRevive = false;
  ClearCountdownLabels();
  skillRoutine_ = 0;  // stopped with the screen; OnEnable carries it on
}

void IngameScreen::OnGameStarted() {
  ShowTutorialHint(std::string());
  Game* game = Game::Instance();
  // The bar stays hidden until Update sees isReadyForSlideinPowerups and opens it.
  if (game && !game->isReadyForSlideinPowerups) SetOn(powerupBar_, false);
}

void IngameScreen::OnCoinsChanged() {
  if (coinLabel_) coinLabel_->SetNumber(GameStats::Instance().coins());
}

void IngameScreen::SetScoreLabel() {
  score = GameStats::Instance().score();
  if (scoreLabel_) scoreLabel_->SetText(ScoreText(score));
}

void IngameScreen::ShowTutorialHint(const std::string& text) {
  // The deadline doubles as the flag for a visible hint, with 0 for none. Text set at game time 10
  // goes at 14, when Update calls this method again with an empty string.
  hintUntil_ = text.empty() ? 0.0f : engine().time().time() + kHintSeconds;
  if (engine::Transform* label = hints_ ? hints_->Find("Hint") : nullptr)
    if (auto* l = label->gameObject()->GetComponent<engine::ui::Label>(); l && !text.empty()) l->SetText(text);
  SetOn(hints_, hintUntil_ > 0.0f);
}

void IngameScreen::SetPauseButtonVisibility(bool active) {
  pauseButtonVisible_ = active;
  SetOn(pauseButton_, active);
}

// --- the frame ----------------------------------------------------------------

void IngameScreen::Update() {
  float realDt = engine().time().unscaledDeltaTime();
  // Fed with real time, so the label keeps counting up even while game time stands still; the
  // blink below takes game time instead and halts with the skill.
  UpdateMultiplierAnimation(realDt);
  UpdateCountdown();

  GameStats& stats = GameStats::Instance();
  // The new total must be computed before the comparison with score, which holds what the label
  // shows, so the text is rewritten only on a change.
  stats.CalculateScore();
  if (stats.score() != score) SetScoreLabel();

  Game* game = Game::Instance();
  if (game && game->isReadyForSlideinPowerups && game->track && !game->track->IsRunningOnTutorialTrack()) {
    // Lowering the flag first makes the row open once per raising. On the tutorial track the flag
    // is left up, so the row opens as soon as the runner is off it.
    game->isReadyForSlideinPowerups = false;
    SetOn(powerupBar_, true);
    if (auto* row = powerupBar_ ? powerupBar_->gameObject()->GetComponent<SlideinPowerupHelper>() : nullptr)
      row->ShowPowerups();
  }
  if (hintUntil_ > 0.0f && engine().time().time() >= hintUntil_) ShowTutorialHint(std::string());
  // Runs before the tap check, so a meter that fills in this frame can be spent by a tap in the
  // same frame.
  UpdateCharge();
  HandleDoubleTap();
  UpdateBlink(engine().time().deltaTime());
}

void IngameScreen::UpdateCharge() {
  float needed = ChargeNeeded();
  if (powerCenter_) powerCenter_->fillAmount = engine::Clamp01(collectionCoins / needed);
  // canPlaySound is the latch that makes this block run once per full meter; without it the sound
  // would be queued every frame. RunSkill arms it again, and so does OnEnable, so a meter still
  // full sounds once more when the screen returns.
  if (collectionCoins >= needed && canPlaySound) {
    canUserSkill = true;
    if (skillEffect_) {
      SetOn(skillEffect_, true);
      if (auto* tw = skillEffect_->gameObject()->GetComponent<engine::ui::Tween>()) tw->PlayForward();
    }
    engine().audio().QueueOneShot("skillReady", 1.0f, 1.0f);
    canPlaySound = false;
  }
}

void IngameScreen::HandleDoubleTap() {
  bool down = false;
  // Several fingers landing in one frame count as a single tap.
  for (const engine::Touch& t : engine().input().touches())
    if (t.phase == engine::TouchPhase::Began) down = true;
  if (!down) return;
  t2 = engine().time().realtimeSinceStartup();
  // Touches at 10.0 and 10.2 seconds are 0.2 apart and fire the skill. At 10.0 and 10.4 they do
  // not, but the second becomes the first of the next possible pair.
  if (t2 - t1 < kDoubleTapSeconds && canUserSkill && isClick) RunSkill();
  t1 = t2;
}

void IngameScreen::RunSkill() {
  Game* game = Game::Instance();
  // Only for a runner that is running: a skill fired in the intro, under the
  // countdown or after death would act on a run that is not there.
  if (!game || !game->IsInGame || game->isDead || game->isPaused() || !game->characterState) return;
  PlayerInfo& profile = PlayerInfo::Instance();
  // A return from inside this switch leaves the charge unspent, because the meter is emptied only
  // after it.
  switch (game->CurrentSkillType) {
    case DoubleSkillType::Sprint:
      // A sprint would cut a jetpack flight short in mid-air.
      if (game->characterState != game->running) return;
      game->StartSprint();
      break;
    case DoubleSkillType::Shield:
      game->attachment->Add(game->attachment->shield);
      // Stretches the common timer from 3 to 15 seconds for this one skill.
      SkillTime = ShieldSkillTime;
      break;
    // The instant rewards still go through the timer below, so coins add no charge until it has
    // run out.
    case DoubleSkillType::GetGold: profile.AddCoins(50); break;
    case DoubleSkillType::AddScore: {
      GameStats& stats = GameStats::Instance();
      // With a multiplier of 4 this adds 2000 points.
      stats.SetScore(stats.score() + 500 * profile.scoreMultiplier());
      break;
    }
    case DoubleSkillType::AddGems: profile.AddKeys(1); break;
  }
  // The routine stops when the screen hides, so its end is stored as well; OnEnable works out the
  // remaining time from it.
  skillEndsAt_ = engine().time().time() + SkillTime;
  skillRoutine_ = StartCoroutine(EndDoubleSkill(SkillTime));
  collectionCoins = 0.0f;
  canUserSkill = false;
  inSkillTime = true;
  canPlaySound = true;
  shake = 0.0f;
}

engine::Routine IngameScreen::EndDoubleSkill(float seconds) {
  co_await engine::WaitSeconds{seconds};
  // Cleared first, so that an EndDoubleShield called by a sprint-end handler would not try to stop
  // the routine it is running in.
  skillRoutine_ = 0;
  Game* game = Game::Instance();
  if (game && game->CurrentSkillType == DoubleSkillType::Sprint && game->sprint) game->sprint->OnSprintEnd.Raise();
  SetOn(skillEffect_, false);
  inSkillTime = false;
  SkillTime = skillTime;
}

void IngameScreen::EndDoubleShield() {
  // The old timer has to stop here. Left running, it could end a later skill that was charged and
  // fired before it ran out.
  if (skillRoutine_) StopCoroutine(skillRoutine_);
  skillRoutine_ = 0;
  SetOn(skillEffect_, false);
  inSkillTime = false;
  SkillTime = skillTime;
}

void IngameScreen::FeedCharge(float worth) {
  // Coins taken during a skill are not saved up for the next one.
  if (inSkillTime) return;
  collectionCoins += PlayerInfo::Instance().hasDoubleCoins() ? worth * 2.0f : worth;
}

void IngameScreen::UpdateBlink(float dt) {
  if (!inSkillTime) {
    SetOn(twinkle1_, true);
    SetOn(twinkle2_, true);
    shake = 0.0f;
    return;
  }
  shake += dt;
  // Only the last three seconds blink: a shield of 15 starts at 12, while a skill of 3 blinks
  // throughout. Each half-second cycle is off for the first 0.15 seconds and on for the other
  // 0.35.
  if (shake < SkillTime - 3.0f) return;
  bool on = std::fmod(shake, 0.5f) > 0.15f;
  SetOn(twinkle1_, on);
  SetOn(twinkle2_, on);
}

// --- the multiplier label -------------------------------------------------------

void IngameScreen::SetMultiplierText(std::string text) {
  // Stored even when there is no label, because resetMultiplierLabel reads the shown number back
  // from this string.
  multiplierText_ = std::move(text);
  if (multiplierLabel_) multiplierLabel_->SetText(multiplierText_);
  // Only the label's length is read; the box itself keeps its size.
  (void)MultiplierBoxWidth(multiplierText_.size());
}

void IngameScreen::SetMultiplierColour(engine::Color c) {
  multiplierColour_ = c;
  if (multiplierLabel_) multiplierLabel_->color = c;
}

void IngameScreen::resetMultiplierLabel() {
  PlayerInfo& profile = PlayerInfo::Instance();
  int multiplier = profile.scoreMultiplier();
  if (!profile.scoreBoosterActivated() || profile.doubleScore()) {
    SetMultiplierText("x" + std::to_string(multiplier));
    return;
  }
  // Skips the leading "x", so "x12" gives 12. From x3 with a multiplier of 5, successive calls
  // show x4 and x5, then set doLastIteration, then set _isMultiplierLabelUpdated, which stops the
  // animation.
  int shown = multiplierText_.size() > 1 ? std::atoi(multiplierText_.c_str() + 1) : 0;
  if (shown >= multiplier) {
    SetMultiplierText("x" + std::to_string(multiplier));
    if (doLastIteration) _isMultiplierLabelUpdated = true;
    doLastIteration = true;
  } else {
    _isMultiplierLabelUpdated = false;
    doLastIteration = false;
    SetMultiplierText("x" + std::to_string(shown + 1));
  }
}

void IngameScreen::UpdateMultiplierAnimation(float dt) {
  PlayerInfo& profile = PlayerInfo::Instance();
  if (!profile.scoreBoosterActivated() || _isMultiplierLabelUpdated || profile.doubleScore()) return;
  // Rises by 2 per real second, so a step comes about every half second. The colour then starts
  // again from white and fades to blue, or to the booster colour once the target is shown for the
  // last round.
  lerpFactor += 2.0f * dt;
  if (lerpFactor > 1.0f) {
    resetMultiplierLabel();
    lerpFactor = 0.0f;
  }
  bool final = doLastIteration && multiplierText_ == "x" + std::to_string(profile.scoreMultiplier());
  SetMultiplierColour(engine::Color::Lerp(kWhite, final ? kBoosterColor : kElectricBlue, lerpFactor));
}

void IngameScreen::ResetMultiplierLabelColour() {
  if (PlayerInfo::Instance().scoreBoosterActivated())
    SetMultiplierColour(kBoosterColor);
  else if (!(multiplierColour_ == kMultiplierNormal))
    SetMultiplierColour(kMultiplierNormal);
}

// --- countdowns -------------------------------------------------------------------

void IngameScreen::StartCountdown(float seconds) {
  countdownRunning_ = true;
  countdownSeconds_ = seconds;
  realCarry_ = 0.0f;
}

void IngameScreen::ReviveInit() {
  Game* game = Game::Instance();
  UIScreenController* ui = UIScreenController::Instance();
  if (!game || !game->isPaused()) return;
  if (ui && !ui->gameIsFocused()) {
    // A video that paid the revive may still hold the focus: count in when it hands it back.
    reviveOwed_ = true;
    return;
  }
  reviveOwed_ = false;
  StartCountdown(3.0f);
  // Makes UpdateCountdown follow reviveTime, so this count lasts three full real seconds and
  // ignores kCountdownSpeed.
  isRevive = true;
  // The engine's real clock only moves forward; a wall clock set back would hold the run.
  reviveTime = engine().time().realtimeDouble() + 3.0;
}

void IngameScreen::ResumeOwedRevive() {
  if (!reviveOwed_) return;
  // Cleared before the call, since ReviveInit sets it again if the focus is still missing.
  reviveOwed_ = false;
  // The pause screen, when the return put it up, counts the run in itself.
  UIScreenController* ui = UIScreenController::Instance();
  if (!ui || ui->GetTopScreenName() == "IngameUI") ReviveInit();
}

void IngameScreen::UpdateCountdown() {
  if (!countdownRunning_) return;
  UIScreenController* ui = UIScreenController::Instance();
  if (ui && !ui->gameIsFocused()) return;
  if (headingLabel_) {
    headingLabel_->SetText(Text(common::LanguageKey::INGAME_UI_COUNTDOWN_STARTING));
    headingLabel_->SetEnabled(true);
  }
  if (numberLabel_) numberLabel_->SetEnabled(true);
  if (isRevive) {
    double left = reviveTime - engine().time().realtimeDouble();
    if (left <= 0.0) {
      EndCountdown();
      return;
    }
    if (numberLabel_) {
      // Rounding up shows 3 for 2.1 seconds left and keeps 1 on screen until the end.
      numberLabel_->SetNumber(static_cast<long long>(std::ceil(left)));
      numberLabel_->transform()->SetLocalScale(numberScale_);
    }
    return;
  }
  // Whole milliseconds of real time; what is left over carries to the next frame.
  realCarry_ += engine().time().unscaledDeltaTime();
  // Rounds to the nearest, so the carry can be negative: 16.7 ms counts as 17 and leaves -0.3, and
  // the next 16.7 becomes 16.4 and counts as 16.
  float delta = static_cast<float>(engine::RoundToEven(realCarry_ * 1000.0f)) / 1000.0f;
  realCarry_ -= delta;
  countdownSeconds_ -= delta * kCountdownSpeed;
  if (countdownSeconds_ < 0.0f) {
    EndCountdown();
    return;
  }
  if (numberLabel_) {
    numberLabel_->SetNumber(static_cast<long long>(std::ceil(countdownSeconds_)));
    float frac = countdownSeconds_ - std::floor(countdownSeconds_);
    // The number swells as its second runs out: at 2.9 the factor is 1.05 and at 2.1 it is 1.45,
    // then it drops back with the next digit.
    numberLabel_->transform()->SetLocalScale(numberScale_ * ((1.0f - frac) * 0.5f + 1.0f));
  }
}

void IngameScreen::EndCountdown() {
  countdownRunning_ = false;
  isRevive = false;
  ClearCountdownLabels();
  Game* game = Game::Instance();
  if (!game) return;
  game->TriggerPause(false, false);
  if (game->character) game->character->sameLaneTimeStamp = engine().time().time();
}

void IngameScreen::ClearCountdownLabels() {
  for (engine::ui::Label* l : {headingLabel_, numberLabel_}) {
    if (!l) continue;
    l->SetText("");
    l->SetEnabled(false);
  }
  // The swelling may have left the number enlarged, so the next countdown starts from the resting
  // scale.
  if (numberLabel_) numberLabel_->transform()->SetLocalScale(numberScale_);
}

// --- tips and the helmet --------------------------------------------------------

void IngameScreen::ShowLeanTip() {
  Invoke("ShowLeanTip", 0.5f, [this] {
    if (engine().prefs().GetInt("firstInMine", 0) == 1) return;
    SetOn(leanTip_, true);
    Invoke("HideLeanTip", 3.0f, [this] {
      SetOn(leanTip_, false);
      // Written when the tip goes, not when it appears, so a tip that never reaches its end is not
      // recorded as seen.
      engine().prefs().SetInt("firstInMine", 1);
    });
  });
}

void IngameScreen::ThemeBtnClick() {
  Game* game = Game::Instance();
  if (!game || game->characterState != game->running) return;
  if (PlayerInfo::Instance().GetUpgradeAmount(PropType::helmet) < 1) return;
  Helmet* helmet = game->attachment->helmet;
  // Not in the tutorial's volumes, and not again before the last one has cooled down.
  if (!helmet->isAllowed || helmet->isInCooldown) return;
  // An active helmet is left alone, so tapping again does not add it twice.
  if (!game->attachment->IsActive(helmet)) game->attachment->Add(helmet);
}
