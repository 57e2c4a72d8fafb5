/*
 * Puts the equipped helmet on the runner, switches on the powers of its plain set and worn themes,
 * and takes everything off when the power-up ends. Awake builds the table of sets per kind, which
 * SetupAbilitys later reads to set one flag per power. CreateRoutine prepares the helmet and then
 * pulls coins frame by frame until ShouldEnd stops it; OnEnd does the clean-up for each way of
 * ending. Motion turns the flags into figures for the runner. poweredKind_ records whose powers
 * are on, so a helmet picked up while another is worn neither stacks powers nor leaves old ones
 * behind.
 */
#include "pickups/Helmet.h"

#include "character/Character.h"
#include "character/CharacterLook.h"
#include "common/SingleInstance.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/Transform.h"
#include "engine/physics/Collider.h"
#include "pickups/IPickup.h"
#include "profile/PlayerInfo.h"
#include "progression/HelmetThemes.h"
#include "run/Game.h"
#include "run/GameStats.h"

namespace {

using HelmType = Helmets::HelmType;

// The plain helmet's own power per kind (set 0); the themes add theirs.
HelmAbility PlainPower(HelmType kind) {
  switch (kind) {
    case HelmType::notset:
    case HelmType::normal:
    case HelmType::crystal: return HelmAbility::None;
    case HelmType::miner: return HelmAbility::Lowrider;
    case HelmType::climber: return HelmAbility::Jumper;
    case HelmType::ranger: return HelmAbility::Speed;
    case HelmType::frost: return HelmAbility::Glider;
    case HelmType::lantern: return HelmAbility::Vanity;
    case HelmType::rocket: return HelmAbility::HighSpeed;
    case HelmType::glider: return HelmAbility::Glider;
    case HelmType::spring: return HelmAbility::DoubleJump;
    case HelmType::turbo: return HelmAbility::Speed;
    case HelmType::ghost: return HelmAbility::Teleport;
    case HelmType::antler: return HelmAbility::Jumper;
  }
  return HelmAbility::None;
}

}  // namespace

// --- the helmet's coin pull ----------------------------------------------------

bool LongMagnet::ShouldBeActive() const {
  // Only the crystal helmet pulls coins by its kind; the Jumper and Glider powers switch the
  // magnet on themselves in SetupAbilitys.
  Helmet* helmet = gameObject()->GetComponent<Helmet>();
  return helmet && helmet->isActive && helmet->GetCurrentEquippedHelmet() == HelmType::crystal;
}

// Coins found in reach are handed to the pull, which moves them a step each frame, including those
// started in earlier frames. During a flight nothing is searched for and no step is made. Without
// a Game the speed factor is 1.
void LongMagnet::Attract(float dt) {
  Character* character = Character::Instance();
  Game* game = Game::Instance();
  if (!character || !longMagnetSuction.Value() || (game && game->IsInFlypackMode())) return;
  reach.Query(engine(), *character, inReach_);
  float normalized = game ? game->NormalizedGameSpeed() : 1.0f;
  for (engine::Collider* c : inReach_) {
    engine::GameObject* go = c->gameObject();
    if (auto* coin = go->GetComponent<MagnetCoin>()) {
      pull.Start(coin, *character, normalized);
    } else if (IPickup* pickup = go->GetComponentInChildren<IPickup>()) {
      // Any other pickup in reach is handed over at once.
      character->NotifyPickup(pickup);
    }
  }
  pull.Step(dt, *character, character->CharacterPickupParticleSystem);
}

void LongMagnet::Clear() {
  pull.ReleaseAll();
  longMagnetSuction.Clear();
}

// --- creation ------------------------------------------------------------------

Helmet* Helmet::Instance() { return common::SingleInstance<Helmet>("Helmet"); }

void Helmet::Awake() {
  longMagnet = GetComponent<LongMagnet>();
  if (!longMagnet) longMagnet = gameObject()->AddComponent<LongMagnet>();
  // A selector already filled in is used as it stands; the catalogue is only the fallback.
  if (HelmetSelector.empty()) HelmetSelector = SelectorFromCatalogue();
  BuildSelection(HelmetSelector);
}

// Takes the list by value because Awake passes HelmetSelector itself, and the move below would
// otherwise be onto its own source. The first repeated kind disables the component and returns
// false, with the kinds before it still in both maps.
bool Helmet::BuildSelection(std::vector<HelmetSelection> selector) {
  HelmetSelector = std::move(selector);
  HelmtypeCustomSets.clear();
  helmetThatMatchHelmType.clear();
  selectionValid_ = true;
  for (const HelmetSelection& s : HelmetSelector) {
    if (HelmtypeCustomSets.count(s.helmType)) {
      engine::Log::Error("There are more helmets assigned to the helmet selection");
      selectionValid_ = false;
      SetEnabled(false);
      return false;
    }
    HelmtypeCustomSets[s.helmType] = s.customSets;
    helmetThatMatchHelmType[s.helmType] = s.helmetPrefab;
  }
  return true;
}

// Fixes the index rule the rest relies on: set 0 is the plain helmet and theme slot n is set n +
// 1.
std::vector<Helmet::HelmetSelection> Helmet::SelectorFromCatalogue() {
  std::vector<HelmetSelection> out;
  for (const auto& [kind, helm] : Helmets::Instance().helmData) {
    HelmetSelection s;
    s.helmType = kind;
    s.helmetPrefab = helm.helmModelName;
    s.customSets.push_back({PlainPower(kind), "", "", false, false});
    if (const auto* themes = HelmetThemes::ThemesOf(kind)) {
      for (const HelmetThemes::HelmetTheme& t : *themes) {
        HelmetSelection::CustomSet set;
        set.ability = t.power;
        set.modelPrefab = t.iconName;
        // A theme that only changes the look keeps the plain helmet's power.
        set.useDefaultmodel = t.power == HelmAbility::Vanity;
        set.VanityFxPrefab = t.power == HelmAbility::Vanity ? t.iconName + "Fx" : std::string();
        s.customSets.push_back(set);
      }
    }
    out.push_back(std::move(s));
  }
  return out;
}

// --- lookups -------------------------------------------------------------------

const std::vector<Helmet::HelmetSelection::CustomSet>* Helmet::GetCustomSets(HelmType kind) const {
  auto it = HelmtypeCustomSets.find(kind);
  return it == HelmtypeCustomSets.end() ? nullptr : &it->second;
}

HelmType Helmet::GetCurrentEquippedHelmet() const { return PlayerInfo::Instance().currentHelmet(); }

std::string Helmet::GetHelmet() const {
  auto it = helmetThatMatchHelmType.find(GetCurrentEquippedHelmet());
  return it == helmetThatMatchHelmType.end() ? std::string() : it->second;
}

std::string Helmet::GetCustomModel(HelmType kind, int set) const {
  const auto* sets = GetCustomSets(kind);
  // The negative check comes before the cast, which would turn -1 into a huge index.
  if (!sets || set < 0 || static_cast<size_t>(set) >= sets->size()) return {};
  return (*sets)[static_cast<size_t>(set)].modelPrefab;
}

bool Helmet::ThemeWorn(HelmType kind, int slot) const {
  // When isThemeWorn is set it answers alone, and the profile is not asked.
  if (isThemeWorn) return isThemeWorn(kind, slot);
  HelmetThemes::ThemeIdentifier id = HelmetThemes::GetThemeIdentifier(kind, slot);
  if (id == HelmetThemes::ThemeIdentifier::none) return false;
  return PlayerInfo::Instance().HelmetUserData().IsThemeActive(kind, id);
}

// The kind passed must be the one equipped now, because the object's name comes from GetHelmet,
// which looks up the equipped kind and not the argument.
engine::GameObject* Helmet::ModelFor(HelmType kind) {
  auto it = models_.find(kind);
  if (it != models_.end()) return it->second;
  // One model per kind, made the first time it is worn and kept: scene
  // objects are not made or destroyed while a run goes on after that.
  Character* character = Character::Instance();
  engine::Transform* parent = character && character->characterRoot ? character->characterRoot : transform();
  std::string name = GetHelmet();
  engine::GameObject* model = engine().scene().CreateObject(name.empty() ? "Helmet" : name, parent);
  model->SetActive(false);
  models_[kind] = model;
  return model;
}

// --- wearing it ------------------------------------------------------------------

namespace {

FigureStyle* RunnerStyle() {
  Character* character = Character::Instance();
  engine::Transform* model = character ? character->characterRoot : nullptr;
  return model ? model->gameObject()->GetComponent<FigureStyle>() : nullptr;
}

}  // namespace

void Helmet::ShowOnRunner(bool on) {
  // The look is worked out even when the runner has no FigureStyle, since the jump and crash
  // effects take their colours from it. It reads moduleParts_, so SetupAbilitys has to run first.
  if (on) shownLook_ = HelmetLooks::Instance().LookFor(GetHelmet(), moduleParts_);
  FigureStyle* style = RunnerStyle();
  if (!style) return;
  if (on)
    style->Wear(shownLook_);
  else
    style->Wear(std::nullopt);
}

// The slot is a reference to the caller's member, which caches the effect. Without a character it
// stays null, so the next call tries again.
engine::ParticleSystem* Helmet::Effect(engine::ParticleSystem*& slot, const char* name, float up) {
  if (slot) return slot;
  Character* character = Character::Instance();
  if (!character) return nullptr;
  // Made once, the first time it is needed, and kept under the runner.
  engine::GameObject* go = engine().scene().CreateObject(name, character->transform());
  go->transform()->SetLocalPosition({0.0f, up, 0.0f});
  slot = go->AddComponent<engine::ParticleSystem>();
  slot->duration = 0.25f;
  slot->emissionRate = 60.0f;
  return slot;
}

// Runs at the start of each routine, also when a helmet is already on. The order matters: old
// powers go before the new model is chosen, powers are set up before the look that shows their
// parts, and isActive is set before the magnet is asked whether it should run.
void Helmet::Prepare() {
  PlayerInfo::Instance().UseUpgrade(PropType::helmet);
  Powerup = GameStats::Instance().RegisterPowerup(PropType::helmet);
  paused = false;
  isActive = true;
  isInCooldown = false;
  // A second helmet while one is worn replaces the routine without its end
  // path: the same kind keeps its powers on (a fresh set-up would stack them
  // and restart the speed blend from the bare speed); another kind takes the
  // old one's off first.
  const HelmType kind = GetCurrentEquippedHelmet();
  if (poweredKind_ && *poweredKind_ != kind) TakeOffPowers();
  engine::GameObject* model = ModelFor(kind);
  // Models are cached per kind and never destroyed here, so the previous one has to be hidden by
  // hand.
  if (helm && helm != model) helm->SetActive(false);
  helm = model;
  helm->SetActive(true);
  // Still set when the same kind is worn again; the abilities gathered the first time are then
  // reused for the event below.
  if (!poweredKind_) {
    poweredAbilities_ = SetupAbilitys(helm);
    poweredKind_ = kind;
  }
  const std::vector<HelmAbility> abilities = poweredAbilities_;
  ShowOnRunner(true);
  if (longMagnet && longMagnet->ShouldBeActive()) longMagnet->Activate();
  wornListeners_.Clear();  // a restart prepares again without having ended
  if (Character* character = Character::Instance(); character && (isJumper || isDoubleJump)) {
    wornListeners_ += character->OnJump.Add([this] {
      // The listener stays attached through a pause, so it has to check for one itself.
      if (paused) return;
      if (engine::ParticleSystem* fx = Effect(thruster_, "HelmetThruster", 0.5f)) {
        fx->startColor = shownLook_.glow;
        fx->Play();
      }
    });
  }
  OnSwitchToHelmet.Raise(helm, abilities);
  // Holds until End clears it, whichever way the helmet comes off.
  if (Character* character = Character::Instance()) character->immuneToCriticalHit = true;
  stop = StopFlag::None;
}

// Switches on the powers in force and returns them in set order. The model is not used; the kind
// comes from the profile. Each flag set here is what ResetAbilitys later uses to know what to
// undo.
std::vector<HelmAbility> Helmet::SetupAbilitys(engine::GameObject* /*model*/) {
  std::vector<HelmAbility> result;
  HelmType kind = GetCurrentEquippedHelmet();
  const auto* sets = GetCustomSets(kind);
  if (!sets || sets->empty()) return result;

  // The plain power counts unless a worn theme brings its own. With sets {Lowrider, Jumper,
  // Vanity}, wearing only the second theme gives Lowrider and Vanity; wearing both gives Jumper
  // and Vanity, because the first theme's useDefaultmodel is false.
  bool plain = true;
  if (sets->size() > 1) {
    if (ThemeWorn(kind, 0)) plain = (*sets)[1].useDefaultmodel;
    if (sets->size() > 2 && ThemeWorn(kind, 1)) plain = plain && (*sets)[2].useDefaultmodel;
  }
  Game* game = Game::Instance();
  Character* character = Character::Instance();
  // At most the plain set and two theme slots are looked at; further themes in the catalogue have
  // no effect here.
  for (size_t i = 0; i < sets->size() && i < 3; ++i) {
    bool inForce = i == 0 ? plain : ThemeWorn(kind, static_cast<int>(i) - 1);
    if (!inForce) continue;
    const HelmetSelection::CustomSet& set = (*sets)[i];
    result.push_back(set.ability);
    if (!set.modelPrefab.empty()) moduleParts_.push_back(set.modelPrefab);
    if (!set.VanityFxPrefab.empty()) moduleParts_.push_back(set.VanityFxPrefab);
    switch (set.ability) {
      case HelmAbility::None: break;
      case HelmAbility::Jumper:
        isJumper = true;
        if (longMagnet) longMagnet->Activate();
        break;
      case HelmAbility::Lowrider:
        isLowrider = true;
        // The helmet registers itself as the key, and ResetAbilitys removes the same key, so other
        // holders of the squeeze are left alone.
        if (character) character->squeezeCollider.Add(this);
        break;
      case HelmAbility::HighSpeed:
        OnSpeedStart.Raise();
        isHighSpeedHelm = true;
        if (game) game->ActivateHighSpeed("highSpeedhelm");
        break;
      case HelmAbility::Speed:
        OnSpeedStart.Raise();
        isSpeedHelm = true;
        if (game) game->ActivateHighSpeed("speedhelm");
        break;
      case HelmAbility::DoubleJump: isDoubleJump = true; break;
      case HelmAbility::Glider:
        isGlider = true;
        if (longMagnet) longMagnet->Activate();
        break;
      case HelmAbility::Teleport: isTeleporter = true; break;
      case HelmAbility::Vanity: isVanity = true; break;
    }
  }
  return result;
}

// Each undo is guarded by its flag, so speed that this helmet did not raise is not taken away and
// a second call changes nothing more.
void Helmet::ResetAbilitys() {
  if (isJumper || isGlider) {
    isJumper = isGlider = false;
    // A helmet that pulls coins by its kind keeps its magnet when only the power goes.
    if (longMagnet && !longMagnet->ShouldBeActive()) longMagnet->Deactivate();
  }
  if (isLowrider) {
    isLowrider = false;
    if (Character* character = Character::Instance()) character->squeezeCollider.Remove(this);
  }
  if (isHighSpeedHelm || isSpeedHelm) {
    isHighSpeedHelm = isSpeedHelm = false;
    OnSpeedEnd.Raise();
    if (Game* game = Game::Instance()) game->DeactivateHighSpeed();
  }
  isTeleporter = isDoubleJump = isVanity = false;
  // SetupAbilitys only appends to this list, so without the clear the next helmet would show the
  // old one's parts.
  moduleParts_.clear();
  // An empty kind is what tells Prepare to set the powers up afresh.
  poweredKind_.reset();
  poweredAbilities_.clear();
}

void Helmet::TakeOffPowers() {
  wornListeners_.Clear();
  ResetAbilitys();
  // Needed after ResetAbilitys because a crystal helmet's magnet belongs to no power flag, and
  // isActive is still true at this point. Prepare switches it on again if the new helmet wants it.
  if (longMagnet) longMagnet->Deactivate();
}

void Helmet::EndForReset() {
  CharacterAttachment::EndForReset();
  // Added again and reset before the new routine's first step: no routine
  // is left to reach the end path, yet the worn helmet's powers are still on.
  if (poweredKind_) OnEnd(EndReason::Reset);
}

// Leaves the cooldown on; ResetHelmet, the next Prepare or a reset ending clears it.
void Helmet::End() {
  isActive = false;
  if (Character* character = Character::Instance()) character->immuneToCriticalHit = false;
  isInCooldown = true;
  OnEndHelmet.Raise();
}

void Helmet::DontStopUntil() {
  // The move events are raised only when no stop has been requested, so OnEnd must not clear the
  // stop flag before calling this.
  if (stop != StopFlag::None) return;
  Character* character = Character::Instance();
  // The runner may be in the air when time runs out, so listeners are told which movement to carry
  // on with.
  if (character && (character->IsJumping() || character->IsFalling()))
    OnJump.Raise();
  else
    OnRun.Raise();
  if (helm) helm->SetActive(false);
}

void Helmet::IfExplose() {
  ++crashes;
  Character* character = Character::Instance();
  // The character's own crash effect is preferred; the helmet's is made only when there is none.
  engine::ParticleSystem* fx = character && character->helmetCrashParticleSystem ? character->helmetCrashParticleSystem
                                                                                 : Effect(crash_, "HelmetCrash", 13.0f);
  if (fx) {
    fx->gameObject()->SetActive(true);
    fx->startColor = shownLook_.shell;
    fx->duration = 0.4f;
    fx->Play();
  }
  if (helm) helm->SetActive(false);
}

void Helmet::ResetHelmet() { isInCooldown = false; }

// Built anew on each call from the flags, so a pause or the end of the helmet gives the default
// motion at once. Powers add up: a Jumper and a Glider theme worn together give both a jumpScale
// of 1.5 and a fall limit of 30.
HelmMotion Helmet::Motion() const {
  HelmMotion m;
  if (!isActive || paused) return m;
  if (isJumper) m.jumpScale = HelmMotion::kJumperScale;
  if (isDoubleJump) m.airJumps = 1;
  if (isGlider) m.glideFallSpeed = HelmMotion::kGlideFallSpeed;
  m.blink = isTeleporter;
  return m;
}

engine::Routine Helmet::CreateRoutine() {
  Began();
  Prepare();
  EndReason reason = EndReason::Timer;
  // The test comes before the first pull, so a helmet that should end at once attracts nothing.
  while (!ShouldEnd(Powerup.get(), reason)) {
    if (longMagnet) longMagnet->Attract(engine().time().deltaTime());
    co_await engine::NextFrame{};
  }
  Finish(reason);
}

// The three ways out differ only in the first step: a crash effect for a request, a move event for
// the timer, a plain hide for a reset. That step comes first because it still needs helm and the
// stop flag, which are cleared at the bottom.
void Helmet::OnEnd(EndReason reason) {
  switch (reason) {
    case EndReason::Request1:
    case EndReason::Request2: IfExplose(); break;
    case EndReason::Timer: DontStopUntil(); break;
    case EndReason::Reset:
      if (helm) helm->SetActive(false);
      break;
  }
  TakeOffPowers();
  ShowOnRunner(false);
  // Only a reset also lets go of the coins still being pulled and empties the suction.
  if (longMagnet && reason == EndReason::Reset) longMagnet->Clear();
  End();
  // End has just started the cooldown; after a reset the new run must begin without one.
  if (reason == EndReason::Reset) isInCooldown = false;
  // Only the pointer is dropped; the model stays in models_ for the next time this kind is worn.
  helm = nullptr;
  stop = StopFlag::None;
  Powerup.reset();
}
