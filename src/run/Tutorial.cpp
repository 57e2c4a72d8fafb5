/*
 * Turns the runner's exit from a lesson's trigger volume into hints on the screen and into changes
 * of the game's state. OnTriggerExit first decides whether the lesson counts, then passes its text
 * to the IngameScreen, its direction to the arrow under the main camera, and its helmet permission
 * to the running game. A skill lesson or a closing one goes on to EndTutorial, which changes the
 * track and the profile. The arrow runs on its own coroutine after Play, so the trigger does not
 * wait for it.
 */
#include "run/Tutorial.h"

#include "character/Character.h"
#include "common/LanguageKey.h"
#include "common/Strings.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Renderer.h"
#include "engine/physics/Collider.h"
#include "pickups/CharacterAttachmentCollection.h"
#include "pickups/Helmet.h"
#include "pickups/PropType.h"
#include "profile/PlayerInfo.h"
#include "run/Game.h"
#include "track/Track.h"
#include "ui/IngameScreen.h"

namespace {

// Falls back to the key itself when there is no engine, the name is no known key, or the current
// strings lack it, so a missing translation shows up as its key and not as an empty hint.
std::string Localised(const std::string& key) {
  common::LanguageKey k;
  engine::Engine* e = engine::Engine::CurrentOrNull();
  if (!e || !common::LanguageKeyFromName(key, k)) return key;
  const auto& strings = e->Service<common::Strings>();
  return strings.Has(k) ? strings.Get(k) : key;
}

// Null if the engine, the main camera, the child or its component is absent; the lesson then goes
// on without an arrow.
TutorialArrow* FindArrow() {
  engine::Engine* e = engine::Engine::CurrentOrNull();
  engine::Camera* cam = e ? engine::Camera::main(*e) : nullptr;
  engine::Transform* t = cam ? cam->transform()->Find("Arrow") : nullptr;
  return t ? t->gameObject()->GetComponent<TutorialArrow>() : nullptr;
}

}  // namespace

void Tutorial::OnEnable() { fired_ = false; }

void Tutorial::OnTriggerExit(engine::Collider* other) {
  if (fired_ || !other || other->gameObject()->name() != "Character") return;
  if (PlayerInfo::Instance().tutorialCompleted()) return;
  Character* runner = other->gameObject()->GetComponent<Character>();
  if (!runner || runner->stopColliding) return;
  // Set after the checks above, so an exit that was turned away, for example while stopColliding
  // is on, does not use up the lesson.
  fired_ = true;

  // The lesson's text goes on the hint line under the runner, where the
  // player is looking while learning a move; the top banner is for rewards.
  if (displayText && !text.empty())
    if (IngameScreen* hud = IngameScreen::instance) hud->ShowTutorialHint(Localised(text));
  if (displayMesh)
    if (TutorialArrow* arrow = FindArrow()) arrow->Play(meshDir, time);
  if (isSkill) {
    if (IngameScreen* hud = IngameScreen::instance) {
      hud->SkillTime = tutorialSkillTime;
      hud->collectionCoins = PlayerInfo::Instance().GetPowerupDuration(PropType::ChargeEnergy);
    }
  }
  // Written by each lesson that fires, also with false, so the latest lesson decides and a
  // permission given earlier can be withdrawn.
  if (Game* game = Game::Instance(); game && game->attachment && game->attachment->helmet)
    game->attachment->helmet->isAllowed = allowHelmet;
  if (isSkill || endTutorial) EndTutorial();
}

void Tutorial::EndTutorial() {
  if (Track* track = Track::Instance()) {
    track->SetIsRunningOnTutorialTrack(false);
    track->tutorial = false;
  }
  PlayerInfo::Instance().SetTutorialCompleted(true);
}

// --- the arrow ----------------------------------------------------------------

void TutorialArrow::Show(bool on) {
  showing_ = on;
  for (engine::Renderer* r : gameObject()->GetComponentsInChildren<engine::Renderer>(true)) r->SetEnabled(on);
}

void TutorialArrow::Play(float meshDir, float seconds) {
  // An older animation has to stop first: left running, it would move the arrow along its own path
  // and hide it at its own end, in the middle of the new hint.
  StopCoroutine(running_);
  transform()->SetLocalRotation(engine::AngleAxis(meshDir, engine::Vec3(0.0f, 0.0f, 1.0f)) *
                                engine::AngleAxis(180.0f, engine::kUp));
  Show(true);
  running_ = StartCoroutine(Animate(seconds));
}

engine::Routine TutorialArrow::Animate(float seconds) {
  const engine::Vec3 centre{0.0f, 0.0f, 20.0f};
  // The path follows the arrow's own up direction, which the half turn about the vertical leaves
  // alone. With meshDir 90 it is (-1, 0, 0), so the arrow travels from x = 5 to x = -5 at depth
  // 20.
  const engine::Vec3 up = transform()->localRotation() * engine::kUp;
  float start = engine().time().time();
  for (;;) {
    // A duration of zero or less counts as finished, which avoids the division and hides the arrow
    // at once.
    float t = seconds > 0.0f ? (engine().time().time() - start) / seconds : 1.0f;
    if (t >= 1.0f) break;
    Game* game = Game::Instance();
    if (!game || !game->IsInGame) {
      // Outside a run the arrow is parked far out of view, not stopped: its time goes on, and it
      // rejoins the path at the current t if the run resumes before the end.
      transform()->SetLocalPosition({1000.0f, 1000.0f, 0.0f});
    } else {
      transform()->SetLocalPosition(engine::Lerp(centre - 5.0f * up, centre + 5.0f * up, t));
    }
    co_await engine::NextFrame{};
  }
  Show(false);
  running_ = 0;
}
