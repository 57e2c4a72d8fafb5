/*
 * Sets up small scenes in a real engine, flattens them with BuildSceneFrame and checks the
 * resulting instance lists, counters and sky. The camera stays at the origin looking along +z, so
 * an object's z is also its distance ahead. Instances are read through raw slots: model is a 4x4
 * matrix stored by columns, with the position in 12 to 14, while params holds emission, the
 * distance fade and the distance in 0 to 2. Every build refills the frame, so expectations speak
 * of the latest one only.
 */
#include "front/SceneFrame.h"

#include "engine/Animation.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "front/Showcase.h"

#include <gtest/gtest.h>

using namespace front;
using engine::MeshKind;

namespace {

struct SceneFrameFixture : ::testing::Test {
  engine::Engine engine{{RUNNER_RESOURCE_DIR, "", 1}};
  engine::Camera* camera = nullptr;
  SceneFrame frame;
  void SetUp() override {
    engine::GameObject* cam = engine.scene().CreateObject("cam");
    // The tag is what marks this as the main camera, the one the frame is built for.
    cam->SetTag("MainCamera");
    camera = cam->AddComponent<engine::Camera>();
    camera->backgroundColor = {0.1f, 0.2f, 0.3f, 1};
  }
  // The scene owns the new object, so the returned pointer is good only until that object is
  // destroyed.
  engine::MeshRenderer* Mesh(MeshKind kind, engine::Vec3 pos, engine::Vec3 size = engine::Vec3(1.0f)) {
    auto* r = engine.scene().CreateObject("m")->AddComponent<engine::MeshRenderer>();
    r->transform()->SetPosition(pos);
    r->mesh = kind;
    r->meshSize = size;
    return r;
  }
  // Time is fixed at zero, so spinning meshes stand at their starting angle. A test about spin
  // passes its own time.
  void Build() { BuildSceneFrame(engine, 1280, 720, 0.0f, frame); }
  size_t Opaque(UnitMesh m) const { return frame.opaque[static_cast<size_t>(m)].size(); }
};

}  // namespace

TEST_F(SceneFrameFixture, EveryMeshKindBecomesItsInstances) {
  struct Case {
    MeshKind kind;
    UnitMesh mesh;
    size_t count;
  } cases[] = {{MeshKind::Box, UnitMesh::Box, 1},        {MeshKind::Cylinder, UnitMesh::Cylinder, 1},
               {MeshKind::Sphere, UnitMesh::Sphere, 1},  {MeshKind::Plane, UnitMesh::Plane, 1},
               {MeshKind::Ramp, UnitMesh::Ramp, 1},      {MeshKind::Quad, UnitMesh::Quad, 1},
               {MeshKind::Coin, UnitMesh::Coin, 1},      {MeshKind::Capsule, UnitMesh::Sphere, 2}};
  for (const Case& c : cases) {
    engine::MeshRenderer* r = Mesh(c.kind, {0, 0, 10});
    Build();
    EXPECT_EQ(Opaque(c.mesh), c.count) << engine::MeshKindName(c.kind);
    EXPECT_FALSE(BuildUnitMesh(c.mesh).empty());
    // Each kind must be counted alone: a sphere left over would turn the capsule's 2 caps into 3
    // spheres.
    engine.scene().DestroyImmediate(r->gameObject());
  }
  Mesh(MeshKind::Capsule, {0, 0, 10});
  Build();
  EXPECT_EQ(Opaque(UnitMesh::Cylinder), 1u);  // the capsule's body between its caps
  Mesh(MeshKind::None, {0, 0, 10});
  Build();
  // Counts renderers and not instances: the capsule is one although it draws three meshes, and a
  // renderer with no mesh is left out.
  EXPECT_EQ(frame.renderersSeen, 1);
}

TEST_F(SceneFrameFixture, HiddenAndOffScreenRenderersAreNotDrawn) {
  Mesh(MeshKind::Box, {0, 0, 10})->gameObject()->SetActive(false);
  Mesh(MeshKind::Box, {0, 0, 10})->SetEnabled(false);
  Mesh(MeshKind::Box, {0, 0, -20});           // behind the camera
  Mesh(MeshKind::Box, {0, -2000.0f, 40.0f});  // a parked piece
  Mesh(MeshKind::Box, {0, 0, 2000});          // beyond the far plane
  Mesh(MeshKind::Box, {0, 0, 30});
  Build();
  EXPECT_EQ(frame.OpaqueCount(), 1u);
  // Three and not five: the inactive and the disabled box never get as far as culling.
  EXPECT_EQ(frame.renderersCulled, 3);
}

TEST_F(SceneFrameFixture, FadingAndTranslucentMaterialsAreBlendedFarToNear) {
  engine::MeshRenderer* near = Mesh(MeshKind::Box, {0, 0, 10});
  near->SetSharedMaterial(engine.materials().Get("track_fadeout"));
  engine::MeshRenderer* far = Mesh(MeshKind::Box, {0, 0, 50});
  far->SetSharedMaterial(engine.materials().Get("track_fadeout"));
  engine::MeshRenderer* glass = Mesh(MeshKind::Sphere, {0, 0, 20});
  glass->color.a = 0.5f;
  engine::MeshRenderer* opaque = Mesh(MeshKind::Box, {0, 0, 30});
  opaque->SetSharedMaterial(engine.materials().Get("track"));
  engine::Material* glow = engine.materials().Get("invincible");
  glow->floats["emission"] = 1.0f;
  Mesh(MeshKind::Box, {0, 0, 15})->SetSharedMaterial(glow);
  Build();
  // The two fading boxes and the half-transparent sphere are blended, in the order 50, 20, 10. The
  // plain track box and the glowing one remain opaque.
  ASSERT_EQ(frame.blended.size(), 3u);
  EXPECT_EQ(frame.OpaqueCount(), 2u);
  EXPECT_FLOAT_EQ(frame.blended[0].second.params[2], 50.0f);  // farthest first
  EXPECT_FLOAT_EQ(frame.blended[0].second.params[1], 1.0f);   // fades with distance
  EXPECT_FLOAT_EQ(frame.blended[1].second.params[1], 0.0f);   // merely translucent
  EXPECT_EQ(frame.blended[1].first, UnitMesh::Sphere);
  // Takes the largest value so that the test does not depend on the order of the two opaque boxes.
  float emission = 0.0f;
  for (const MeshInstance& i : frame.opaque[static_cast<size_t>(UnitMesh::Box)]) emission = std::max(emission, i.params[0]);
  EXPECT_FLOAT_EQ(emission, 1.0f);
  // Switching a renderer to its opaque counterpart takes it out of the blend.
  near->SetSharedMaterial(engine.materials().Get("track"));
  far->SetSharedMaterial(engine.materials().Get("track"));
  Build();
  // Only the glass sphere is left, since its blending comes from its own alpha and not from a
  // material.
  EXPECT_EQ(frame.blended.size(), 1u);
}

TEST_F(SceneFrameFixture, TheSkyComesFromTheAtmosphereOrTheCamera) {
  Build();
  // With no Atmosphere in the scene, the fog takes the camera's background colour.
  EXPECT_EQ(frame.sky.fogColor, camera->backgroundColor);
  engine::SkyLook mine, snow;
  ASSERT_TRUE(engine::SkyLook::Preset("Mine", mine));
  // Presets are found whatever the case, as "Mine" and "snow" show, and an unknown name gives
  // false.
  ASSERT_TRUE(engine::SkyLook::Preset("snow", snow));
  EXPECT_FALSE(engine::SkyLook::Preset("moon", mine));
  auto* a = engine.scene().CreateObject("sky")->AddComponent<engine::Atmosphere>();
  a->Blend(mine, snow, 0.5f);
  Build();
  EXPECT_NEAR(frame.sky.fogColor.r, (mine.fogColor.r + snow.fogColor.r) * 0.5f, 1e-5);
  EXPECT_NEAR(frame.sky.fogEnd, (mine.fogEnd + snow.fogEnd) * 0.5f, 1e-4);
  a->Blend(mine, snow, 2.0f);  // past the end stays at the end
  EXPECT_EQ(a->look.fogColor, snow.fogColor);
  // A timed blend on game time, as a transition piece starts one.
  a->look = mine;
  a->BlendTo(snow, 2.0f);
  // 60 frames of 1/60 s make one second, half of the two-second blend. The tolerance leaves room
  // for a frame's worth of difference.
  for (int i = 0; i < 60; ++i) engine.Frame(1.0 / 60);
  EXPECT_TRUE(a->isBlending());
  EXPECT_NEAR(a->look.fogStart, (mine.fogStart + snow.fogStart) * 0.5f, 0.2f);
  // One frame more than the second that remains, so rounding in the summed steps cannot leave the
  // blend just short of its end.
  for (int i = 0; i < 61; ++i) engine.Frame(1.0 / 60);
  EXPECT_FALSE(a->isBlending());
  EXPECT_EQ(a->look.skyTop, snow.skyTop);
}

TEST_F(SceneFrameFixture, TheRunnerFigureIsPosedFromItsAnimation) {
  engine::GameObject* runner = engine.scene().CreateObject("runner");
  runner->transform()->SetPosition({0, 0, 10});
  auto* anim = runner->AddComponent<engine::Animation>();
  anim->AddClip("run", 0.6f, true);
  anim->AddClip("death", 1.0f, false);
  // The mesh sits on a child while the Animation is on its parent, so the pose has to be found up
  // the hierarchy.
  auto* body = engine.scene().CreateObject("body", runner->transform())->AddComponent<engine::MeshRenderer>();
  body->mesh = MeshKind::Figure;
  body->meshSize = {0.9f, 1.8f, 0.6f};
  anim->Play("run");
  Build();
  const size_t parts = frame.OpaqueCount();
  EXPECT_GE(parts, 10u);
  // Slot 13 is the height of a part's origin, so this ends up as the height of the topmost part.
  float runTop = -1e9f;
  for (const auto& list : frame.opaque)
    for (const MeshInstance& i : list) runTop = std::max(runTop, i.model[13]);
  anim->Play("death");
  // Set by hand to the end of the one-second clip, as no engine frame runs here to advance it.
  anim->State("death")->time = 1.0f;
  Build();
  float deadTop = -1e9f;
  for (const auto& list : frame.opaque)
    for (const MeshInstance& i : list) deadTop = std::max(deadTop, i.model[13]);
  EXPECT_EQ(frame.OpaqueCount(), parts);
  EXPECT_LT(deadTop, runTop - 0.5f);  // lying down, every part is low
}

TEST_F(SceneFrameFixture, CoinsSpinOnRealTime) {
  // The coin is 0.1 thick along z, so slot 10 of its matrix reads 0.1 * cos(angle): 0.1 face on
  // and 0 after 90 degrees. The engine's clock stands still between the two builds, so only the
  // time passed in can turn it.
  engine::MeshRenderer* coin = Mesh(MeshKind::Coin, {0, 1, 10}, {1, 1, 0.1f});
  coin->spinSpeed = 90.0f;
  BuildSceneFrame(engine, 1280, 720, 0.0f, frame);
  float faceZ0 = frame.opaque[static_cast<size_t>(UnitMesh::Coin)][0].model[10];
  BuildSceneFrame(engine, 1280, 720, 1.0f, frame);  // a quarter turn later
  float faceZ1 = frame.opaque[static_cast<size_t>(UnitMesh::Coin)][0].model[10];
  EXPECT_NEAR(faceZ0, 0.1f, 1e-4);
  EXPECT_NEAR(faceZ1, 0.0f, 1e-4);
}

TEST(Showcase, NamesParse) {
  ShowcaseOptions o;
  EXPECT_TRUE(ParseShowcaseName("Showcase", o));
  // A bare name falls back to the forest. Otherwise the parts are an environment, a second one
  // after a dash to blend to, and a clip after the next slash.
  EXPECT_EQ(o.environment, "forest");
  EXPECT_TRUE(ParseShowcaseName("Showcase/mine-snow/roll", o));
  EXPECT_EQ(o.environment, "mine");
  EXPECT_EQ(o.blendTo, "snow");
  EXPECT_EQ(o.clip, "roll");
  // The word must end there or go on with a slash, so a longer word with the same beginning is
  // refused.
  EXPECT_FALSE(ParseShowcaseName("ShowcaseX", o));
  EXPECT_FALSE(ParseShowcaseName("IngameUI", o));
}

TEST(Showcase, EveryEnvironmentBuildsADrawableScene) {
  for (const char* env : {"mine", "rock", "forest", "snow"}) {
    // A new engine for each environment, so that no pieces of the previous scene add to the
    // counts.
    engine::Engine e({RUNNER_RESOURCE_DIR, "", 1});
    ShowcaseOptions o;
    o.environment = env;
    o.parkedPieces = 3;
    BuildShowcase(e, o);
    SceneFrame f;
    BuildSceneFrame(e, 1280, 720, 0.0f, f);
    EXPECT_TRUE(f.hasCamera);
    EXPECT_GT(f.OpaqueCount(), 200u) << env;
    EXPECT_FALSE(f.blended.empty()) << env;  // far pieces, markers, sparks
    EXPECT_GT(f.renderersCulled, 0) << env;  // the parked pieces
  }
}

TEST_F(SceneFrameFixture, TheRegistryFollowsActivationAndDestruction) {
  const auto& reg = engine.Service<engine::PresentationRegistry>();
  engine::MeshRenderer* a = Mesh(MeshKind::Box, {0, 0, 10});
  engine::MeshRenderer* b = Mesh(MeshKind::Box, {0, 0, 11});
  engine::MeshRenderer* c = Mesh(MeshKind::Box, {0, 0, 12});
  EXPECT_EQ(reg.renderers().size(), 3u);
  a->gameObject()->SetActive(false);  // the first leaves: the last fills its slot
  EXPECT_EQ(reg.renderers().size(), 2u);
  // With the first renderer gone, the third has moved into its slot. Switching the others off and
  // on in mixed order only works out if a moved renderer knows its new place.
  b->SetEnabled(false);
  c->gameObject()->SetActive(false);
  c->gameObject()->SetActive(true);
  a->gameObject()->SetActive(true);
  b->SetEnabled(true);
  EXPECT_EQ(reg.renderers().size(), 3u);
  engine.scene().Destroy(b->gameObject());
  // The count is read after a frame has run, by which time Destroy has taken effect.
  engine.Frame(1.0 / 60);
  EXPECT_EQ(reg.renderers().size(), 2u);
  Build();
  EXPECT_EQ(frame.renderersSeen, 2);
  // Cameras too: the main camera is found without a scene scan.
  EXPECT_EQ(reg.MainCamera(), camera);
  camera->SetEnabled(false);
  EXPECT_EQ(reg.MainCamera(), nullptr);
}

TEST_F(SceneFrameFixture, ARepeatedRowIsCopiesAlongItsLengthAndItsBoundsCoverThem) {
  // The copies are spread along the object's own z, centred on it: five at a step of 10 lie at
  // -20, -10, 0, 10 and 20.
  engine::MeshRenderer* row = Mesh(MeshKind::Box, {0, 0, 100}, {10, 0.5f, 2});
  row->repeatCount = 5;
  row->repeatStep = 10.0f;
  row->transform()->SetRotation(engine::Euler({0, 90, 0}));  // the row runs along world x
  Build();
  ASSERT_EQ(Opaque(UnitMesh::Box), 5u);
  std::vector<float> xs;
  for (const MeshInstance& m : frame.opaque[static_cast<size_t>(UnitMesh::Box)]) xs.push_back(m.model[12]);
  // Sorted because the turn may lay the row out in either direction along x.
  std::sort(xs.begin(), xs.end());
  for (size_t i = 0; i < xs.size(); ++i) EXPECT_NEAR(xs[i], -20.0f + 10.0f * static_cast<float>(i), 1e-3f);
  engine::Bounds b = row->bounds();
  // The outermost copy is centred at 20 and the box is 2 long in the row's direction, which adds
  // 1.
  EXPECT_NEAR(b.Max().x, 21.0f, 1e-3f);
  EXPECT_NEAR(b.Min().x, -21.0f, 1e-3f);
  // The far copy is culled on its own: the row seen end-on from its middle.
  row->transform()->SetPosition({0, 0, 10});
  row->transform()->SetRotation(engine::Euler({0, 0, 0}));
  // The offsets now run from -60 to 60 around z = 10, giving copies at -50, -20, 10, 40 and 70.
  row->repeatStep = 30.0f;
  Build();
  EXPECT_EQ(Opaque(UnitMesh::Box), 3u);  // z = -50 and -20 are behind the camera
}
