// A play scene for the run's tests: the camera, a bare track, the stand-in
// runner, the screen controller and Game, on a hand-driven clock. Nothing
// presses a button unless the test does.
#pragma once

#include "TestEngine.h"
#include "character/Character.h"
#include "character/GameCamera.h"
#include "engine/Engine.h"
#include "engine/physics/Collider.h"
#include "pickups/CharacterAttachmentCollection.h"
#include "pickups/Flypack.h"
#include "pickups/Sprint.h"
#include "run/Game.h"
#include "run/GameStats.h"
#include "run/Running.h"
#include "track/Track.h"
#include "track/TrackDatas.h"
#include "track/TrackPiece.h"
#include "ui/UIScreenController.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace run_test {

constexpr double kStep = 1.0 / 60.0;

// A state that only takes input, so tests can watch what reaches a state
// and let long stretches of game time pass without moving the runner.
class ListeningState : public CharacterState {
 public:
  std::vector<SwipeDir> swipes;
  int hits = 0;
  engine::Routine Begin() override {
    for (;;) {
      Game::Instance()->HandleControls();
      co_await engine::NextFrame{};
    }
  }
  void HandleSwipe(SwipeDir d) override { swipes.push_back(d); }
  void HandleCriticalHit(DieType) override { ++hits; }
};

// The real track with bare pieces (a start and straights, no scenery and no
// obstacles), so the run has pieces under the runner without the whole content.
// One bare piece of a type, parked with the track's variants.
inline void AddBarePiece(engine::Engine& e, Track* track, PieceType type, float length) {
  engine::GameObject* go = e.scene().CreateObject(PieceTypeName(type), track->piecesParent());
  go->SetActive(false);
  auto* p = go->AddComponent<TrackPiece>();
  p->pieceType = type;
  p->zSize = length;
  p->Create();
  p->InvincibleObjects.emplace();
  p->InvincibleEffects.emplace();
  p->Park(-1000.0f);
}

inline void AddBareTrack(engine::Engine& e, Track* track) {
  TrackDatas::SetDefaultEnvData();
  TrackDatas::SetDefaultTrackPieceTypeData();
  auto piece = [&](PieceType type, float length) { AddBarePiece(e, track, type, length); };
  piece(PieceType::ZForesetFlatIntro, 200.0f);
  for (int i = 0; i < 12; ++i) piece(PieceType::ZForestStaight, 400.0f);
}

struct RunFixture : ::testing::Test {
  engine::Engine e{testing_support::TestOptions()};
  GameCamera* camera = nullptr;
  Track* track = nullptr;
  Character* character = nullptr;
  UIScreenController* ui = nullptr;
  Game* game = nullptr;
  GameStats* stats = nullptr;

  RunFixture() {
    // Without the play scene no profile decides on the tutorial; a test asks for it itself.
    TrackDatas::Instance().isTutorialCompleted = nullptr;
    engine::Scene& scene = e.scene();
    // The tests' own ground, so landing does not depend on what the track lays.
    engine::GameObject* ground = scene.CreateObject("TestGround");
    ground->transform()->SetPosition({0.0f, -1.0f, 0.0f});
    ground->AddComponent<engine::BoxCollider>()->SetSize({200.0f, 2.0f, 2000000.0f});
    camera = GameCamera::Instance();
    track = scene.CreateObject("Track")->AddComponent<Track>();
    AddBareTrack(e, track);
    character = scene.CreateObject("Character")->AddComponent<Character>();
    ui = scene.CreateObject("UI Root")->AddComponent<UIScreenController>();
    game = scene.CreateObject("Game")->AddComponent<Game>();
    stats = game->stats;
    Frame();  // Start: the main menu and the menu routine
  }

  void Frame(double dt = kStep) { e.Frame(dt); }
  void Frames(int n, double dt = kStep) { testing_support::Frames(e, n, dt); }
  // Frames until the condition holds; returns how many it took (-1 after max).
  int FramesUntil(const std::function<bool()>& done, int max = 10000, double dt = kStep) {
    for (int i = 1; i <= max; ++i) {
      Frame(dt);
      if (done()) return i;
    }
    return -1;
  }
  bool IsRunning() const { return game->characterState == game->running; }
  // Play, through the intro, until the running state has taken over.
  void StartRunning() {
    game->StartNewRun(false);
    ASSERT_GT(FramesUntil([this] { return IsRunning(); }), 0);
  }
  ListeningState* Listen() {
    auto* s = game->gameObject()->AddComponent<ListeningState>();
    game->ChangeState(s);
    return s;
  }
  void Hit(Character::CriticalHitType t = Character::CriticalHitType::Gear) { character->OnCriticalHit.Raise(t); }
};

}  // namespace run_test
