#include "app/PlayScene.h"

#include "app/Options.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Renderer.h"
#include "track/TrackSetup.h"

namespace app {
namespace {

// Stand-in content until the run is built: a slowly turning box in front of
// the camera, so the window and screenshots show that drawing works.
class Turntable : public engine::Component {
 public:
  void Update() override { transform()->Rotate({0.0f, 45.0f * engine().time().deltaTime(), 0.0f}); }
};

}  // namespace

void BuildPlayScene(engine::Engine& engine, const Options& /*options*/) {
  engine::Scene& scene = engine.scene();

  engine::GameObject* cam = scene.CreateObject("Main Camera");
  cam->SetTag("MainCamera");
  cam->transform()->SetPosition({0.0f, 12.0f, -30.0f});
  cam->transform()->LookAt({0.0f, 2.0f, 0.0f});
  engine::Camera* camera = cam->AddComponent<engine::Camera>();
  camera->backgroundColor = {0.55f, 0.75f, 0.95f, 1.0f};

  // The track and every piece variant, parked until a run lays them.
  BuildTrackScene(engine);

  engine::GameObject* box = scene.CreateObject("PlaceholderBox");
  box->transform()->SetPosition({0.0f, 4.0f, 0.0f});
  auto* r = box->AddComponent<engine::MeshRenderer>();
  r->mesh = engine::MeshKind::Box;
  r->meshSize = {8.0f, 8.0f, 8.0f};
  r->color = {0.9f, 0.45f, 0.2f, 1.0f};
  box->AddComponent<Turntable>();

  engine::GameObject* ground = scene.CreateObject("PlaceholderGround");
  auto* g = ground->AddComponent<engine::MeshRenderer>();
  g->mesh = engine::MeshKind::Plane;
  g->meshSize = {60.0f, 0.0f, 60.0f};
  g->color = {0.35f, 0.55f, 0.3f, 1.0f};
}

}  // namespace app
