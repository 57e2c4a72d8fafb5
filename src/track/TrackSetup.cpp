#include "track/TrackSetup.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "pickups/Coin.h"
#include "track/PieceLibrary.h"
#include "track/Track.h"
#include "track/TrackDatas.h"
#include "track/TrackObject.h"
#include "track/TrackStyle.h"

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
