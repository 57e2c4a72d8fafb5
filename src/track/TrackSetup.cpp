#include "track/TrackSetup.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "track/PieceLibrary.h"
#include "track/Track.h"
#include "track/TrackDatas.h"
#include "track/TrackObject.h"
#include "track/TrackStyle.h"

void EnsureCoinPool(engine::Engine& engine) {
  if (engine.pools().HasPool("Coin")) return;
  engine::Material* gold = engine.materials().Get("Coin");
  gold->color = {1.0f, 0.82f, 0.2f, 1.0f};
  // A coin reads as a coin from any side, also with the sun behind it.
  gold->floats["emission"] = 0.45f;
  engine::Pool* pool = engine.pools().CreatePool("Coin", [gold](engine::Scene& scene) {
    engine::GameObject* go = scene.CreateObject("Coin");
    auto* r = go->AddComponent<engine::MeshRenderer>();
    r->mesh = engine::MeshKind::Coin;
    r->meshSize = {4.5f, 4.5f, 0.9f};
    r->SetSharedMaterial(gold);
    r->spinSpeed = 180.0f;
    TrackObject::For(go);
    return go;
  });
  // Enough for the laid track (about 20 pieces of a few dozen coins) without
  // making coins during a run.
  pool->Prewarm(700);
}

TrackSetupResult BuildTrackScene(engine::Engine& engine, bool logProblems) {
  TrackSetupResult result;
  // The first scene's start-up settings for the first environment: a new
  // player starts in the forest (the tutorial's); afterwards a run opens in
  // the forest or the snow, the only way into the snow.
  TrackDatas::SetRandomEnvSet({EnvType::Forest, EnvType::Snow});
  TrackDatas::Load();

  std::vector<engine::Material*> opaque, fading;
  RegisterTrackMaterials(engine.materials(), opaque, fading);
  EnsureCoinPool(engine);

  engine::GameObject* go = engine.scene().CreateObject("Track");
  go->SetActive(false);
  Track* track = go->AddComponent<Track>();
  track->limitTurns = true;
  go->SetActive(true);  // wakes the track: lanes, origin, chooser
  track->SetMaterials(opaque, fading);

  PieceLibrary::Result built = PieceLibrary::BuildAll(engine, track->piecesParent());
  result.track = track;
  result.files = built.files;
  result.variants = static_cast<int>(built.pieces.size());
  result.problems = std::move(built.problems);
  if (logProblems)
    for (const std::string& p : result.problems) engine::Log::Error("Track piece data: " + p);
  engine::Log::Info("Track: " + std::to_string(result.variants) + " piece variants from " +
                    std::to_string(result.files) + " files.");
  return result;
}
