// A train inside a piece that comes at the runner, head-on along a lane or
// across the track. Its body's place is a function of how far the runner
// still is from the train's authored spot, so the two meet there whatever
// the runner's speed; after the runner's death the trains near it run on by
// time. A train may stop short of its spot (willStop).
#pragma once

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Math.h"

#include <string>
#include <vector>

namespace engine {
class Animation;
class AudioSource;
class BoxCollider;
class Transform;
}  // namespace engine
class Game;
class MovingCoin;
class MovingTrain;

// The trains and coin rows active in this engine's scene (the run's state,
// not the process's).
struct MovingObstacles {
  static MovingObstacles& Instance();
  std::vector<MovingTrain*> activeTrains;
  std::vector<MovingCoin*> activecoins;
  static constexpr float autoPilotActivationDistance = 200.0f;
};

class MovingTrain : public engine::Component {
 public:
  enum class TrainType { train = 0, shield = 1 };
  enum class Direction { vertical = 0, acrossLTR = 1, acrossRTL = 2 };

  MovingTrain() { SetTicks(true, false); }

  TrainType trainType = TrainType::shield;
  bool autoPilot = false;
  engine::Transform* characterController = nullptr;  // the runner, the reference point
  Game* game = nullptr;
  bool isInitialized = false;
  bool isPaused = false;
  float speed = 1.0f;  // a multiple of the runner's speed
  engine::Transform* train = nullptr;
  engine::BoxCollider* trainCollider = nullptr;
  float trainCount = 3.0f;
  engine::AudioSource* trainPassSource = nullptr;
  std::string trianPassClip;
  Direction direction = Direction::vertical;
  bool willStop = false;
  float stopDistance = 100.0f;
  engine::Animation* anim = nullptr;
  engine::Vec3 position{0.0f};
  float dis = 0.0f;
  bool stopped = false;  // reached its spot and stays there

  static void ActivateAutoPilot();
  // The remaining distance for a runner at r (the same rule the data check uses).
  static float RemainingDistance(Direction direction, bool willStop, float stopDistance, const engine::Vec3& p,
                                 const engine::Vec3& r, const engine::Vec3& forward, const engine::Vec3& right);

  void Awake() override;
  void Update() override;
  void OnDestroy() override;
  void Init();
  void Stop();
  void HandleOnPauseChange(bool paused);
  void OnActivate();
  void OnDeactivate();

 private:
  float Remaining() const;
  void Tick(bool on);
  engine::Subscription pauseSubscription_;
};
