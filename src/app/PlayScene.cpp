#include "app/PlayScene.h"

#include "app/Bot.h"
#include "app/Options.h"
#include "app/ProgressionSetup.h"
#include "app/RunSummary.h"
#include "character/Character.h"
#include "character/CharacterLook.h"
#include "character/GameCamera.h"
#include "engine/Animation.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Renderer.h"
#include "engine/ui/Template.h"
#include "common/LanguageKey.h"
#include "common/Strings.h"
#include "pickups/AttachmentCatalogues.h"
#include "progression/CharacterCatalogLink.h"
#include "run/CharacterStats.h"
#include "run/Game.h"
#include "run/SoundManager.h"
#include "run/Tutorial.h"
#include "profile/PlayerInfo.h"
#include "track/TrackDatas.h"
#include "progression/DailyWord.h"
#include "services/ANALYTICS.h"
#include "services/TopRunManager.h"
#include "track/TrackSetup.h"
#include "ui/AdOverlay.h"
#include "ui/ScreenStagers.h"
#include "ui/SaveNotice.h"
#include "ui/UIScreenController.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace app {
namespace {

// The camera hangs under a rig whose animation plays the intro pan and the
// menu idle; the run moves the camera itself.
void AddCamera(engine::Scene& scene) {
  engine::GameObject* rig = scene.CreateObject("CameraRig");
  auto* pans = rig->AddComponent<engine::Animation>();
  pans->AddClip("startPan", 2.0f);
  pans->AddClip("menuIdle", 4.0f, true);

  engine::GameObject* cam = scene.CreateObject("Main Camera", rig->transform());
  cam->SetTag("MainCamera");
  auto* camera = cam->AddComponent<engine::Camera>();
  camera->backgroundColor = {0.55f, 0.75f, 0.95f, 1.0f};
  // The runner stays 40 and more away; a beam it rolled under does not. A
  // train in the next lane passes about 8 away and stays solid.
  camera->dissolveNear = 4.0f;
  camera->dissolveFar = 8.0f;
  cam->AddComponent<GameCamera>();

  // The tutorial's arrow hangs in front of the lens, hidden until a lesson shows it.
  engine::GameObject* arrow = scene.CreateObject("Arrow", cam->transform());
  arrow->transform()->SetLocalPosition({1000.0f, 1000.0f, 0.0f});
  arrow->AddComponent<TutorialArrow>();
  auto part = [&](const char* name, engine::Vec3 size, engine::Vec3 at, float roll) {
    engine::GameObject* go = scene.CreateObject(name, arrow->transform());
    go->transform()->SetLocalPositionAndRotation(at, engine::AngleAxis(roll, engine::Vec3(0.0f, 0.0f, 1.0f)));
    auto* r = go->AddComponent<engine::MeshRenderer>();
    r->mesh = engine::MeshKind::Box;
    r->meshSize = size;
    r->color = {1.0f, 0.85f, 0.2f, 1.0f};
    r->castShadows = false;
    r->SetEnabled(false);
  };
  part("Shaft", {0.8f, 3.0f, 0.2f}, {0.0f, -0.5f, 0.0f}, 0.0f);
  part("HeadLeft", {0.8f, 2.2f, 0.2f}, {-0.55f, 1.2f, 0.0f}, -40.0f);
  part("HeadRight", {0.8f, 2.2f, 0.2f}, {0.55f, 1.2f, 0.0f}, 40.0f);
}

// The track and every piece variant, parked until a run lays them.
void AddTrack(engine::Engine& engine) { BuildTrackScene(engine); }

void AddCharacter(engine::Scene& scene) {
  engine::GameObject* go = scene.CreateObject("Character");
  go->AddComponent<Character>();
  go->AddComponent<CharacterStats>();
}

// The screens are built from their templates the first time they open.
void AddUi(engine::Scene& scene) {
  engine::GameObject* root = scene.CreateObject("UI Root");
  root->AddComponent<UIScreenController>();
  root->AddComponent<SaveNotice>();
}

void AddServices(engine::Scene& scene) {
  scene.CreateObject("Analytics")->AddComponent<ANALYTICS>();
  scene.CreateObject("Advertising")->AddComponent<AdOverlay>();
  scene.CreateObject("DailyWord")->AddComponent<DailyWord>();
  TopRunManager::Instance().LinkProfile();
}

// The bot is always there, idle unless asked to play. It gives its touches
// at the engine's input moment, so where it sits in the scene does not matter.
void AddBot(engine::Engine& engine, const Options& options) {
  engine::GameObject* go = engine.scene().CreateObject("Bot");
  auto* bot = go->AddComponent<RunnerBot>();
  // A staged screen's run is the bot's (a picture of the HUD is a picture of
  // the bot playing); the stage works the screens itself.
  bot->playing = options.autoplay || !options.screen.empty();
  bot->pressScreens = options.screen.empty();
  if (options.humanBot) bot->human = std::make_unique<bot::HumanPlay>(engine.options().seed);
  bot->onNoWayThrough = [](const std::string& what) { engine::Log::Info("Bot: " + what); };
  // A short-sighted bot dies often: runs that end, for comparing whole runs
  // across builds and processors (scripts/cross-arm64.sh).
  if (const char* h = std::getenv("RUNNER_BOT_HORIZON")) bot->horizonFrames = std::max(1, std::atoi(h));
  if (std::getenv("RUNNER_BOT_DEBUG")) {
    bot->onNoWayThrough = [](const std::string& what) { std::fprintf(stderr, "BOT %s\n", what.c_str()); };
    bot->onDeathReport = [](const std::string& what) { std::fprintf(stderr, "BOT %s\n", what.c_str()); };
  }
  if (options.summary) go->AddComponent<RunSummary>()->seed = engine.options().seed;
}

// Game takes everything above when it wakes, so it comes last.
void AddGame(engine::Scene& scene) { scene.CreateObject("Game")->AddComponent<Game>(); }

}  // namespace

void BuildPlayScene(engine::Engine& engine, const Options& options) {
  // Templates name their texts by key; they read the current language.
  engine::ui::Templates::SetTextLookup([](const std::string& key) -> std::optional<std::string> {
    common::LanguageKey k;
    engine::Engine* e = engine::Engine::CurrentOrNull();
    if (!e || !common::LanguageKeyFromName(key, k)) return std::nullopt;
    const auto& strings = e->Service<common::Strings>();
    if (!strings.Has(k)) return std::nullopt;
    return strings.Get(k);
  });
  // Until the player has finished it, every run passes through the tutorial.
  TrackDatas::Instance().isTutorialCompleted = [] { return PlayerInfo::Instance().tutorialCompleted(); };
  engine::Scene& scene = engine.scene();
  LoadAttachmentCatalogues();
  LoadCharacterCatalogues(engine.resources());
  CharacterLooks::Instance().LoadFile(engine.resources());
  HelmetLooks::Instance().LoadFile(engine.resources());
  AddCamera(scene);
  AddTrack(engine);
  AddCharacter(scene);
  AddUi(scene);
  AddServices(scene);
  AddBot(engine, options);
  AddGame(scene);
  SetUpProgression();
  BuildSoundScene(engine);
  ui::RegisterScreenStagers();
}

}  // namespace app
