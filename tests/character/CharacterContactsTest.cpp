// What a touch with something on the track means: the contact rules as a
// table, the shield's rescue, the placement for a revive, and the volume
// sets.
#include "RunnerFixture.h"

#include "character/Layers.h"
#include "engine/Animation.h"
#include "engine/physics/Collider.h"
#include "pickups/CharacterAttachmentCollection.h"
#include "pickups/Shield.h"
#include "pickups/Sprint.h"
#include "track/CheckPoint.h"
#include "track/FlagObject.h"

#include <gtest/gtest.h>

#include <optional>

using namespace runner_test;
using Death = Character::DeathAnimationType;
using HitKind = Character::CriticalHitType;

namespace {

// Puts the runner in a run, then lets each test report contacts by calling
// OnCharacterColliderEnter and OnCharacterColliderExit itself. Character, game and shield are
// shared by the cases of one test, so a test that loops over cases has to put them back in
// between.
struct Contacts : RunnerFixture {
  run_test::ListeningState* state = nullptr;

  void SetUp() override {
    StartRunning();
    state = Listen();  // a state that records hits instead of dying
    Frame();
  }

  // Makes a box with the name, tag and layer that the contact rules look at. The default place, 20
  // up and at z 500, serves tests where position plays no part; the rescue tests pass a place just
  // ahead of the runner, because there the height decides.
  engine::Collider* Thing(const std::string& name, const std::string& tag, const char* layer, bool trigger,
                          const engine::Vec3& at = {0.0f, 20.0f, 500.0f}, const engine::Vec3& size = {4.0f, 4.0f, 4.0f}) {
    engine::GameObject* go = e.scene().CreateObject(name);
    go->SetTag(tag);
    go->SetLayer(engine::LayerMask::NameToLayer(layer));
    go->transform()->SetPosition(at);
    auto* box = go->AddComponent<engine::BoxCollider>();
    box->SetSize(size);
    box->SetTrigger(trigger);
    return box;
  }
  // Both branches end with an Update so that the change has taken effect before the contact,
  // without playing a frame.
  void Shield(bool on) {
    CharacterAttachmentCollection& a = *game->attachment;
    if (on) {
      a.Add(a.shield);
      a.Update();
    } else {
      a.ResetForRun();
      a.Update();
    }
  }
};

}  // namespace

TEST_F(Contacts, ClassifiedByNameTagLayerAndState) {
  // A case names just what differs from a solid collider touched during a run, with contacts on
  // and no shield; what it leaves out is expected not to happen.
  struct Case {
    const char* what = "";
    const char* name = "";
    const char* tag = "";
    const char* layer = "";
    bool trigger = false;
    bool shield = false, sprint = false, outOfRun = false, stopColliding = false, pickup = false;
    // Expected.
    std::optional<Death> death = std::nullopt;
    // No value means that no hit is raised at all, while HitKind::None means that one is raised
    // with that value. The DeathOne case expects the second, the shielded fire the first.
    std::optional<HitKind> hit = std::nullopt;
    // shieldEnded stands for an end request on the shield's stop flag, which the shield acts on at
    // a later update; offTrack stands for IsOverGround having been cleared.
    bool shieldEnded = false, picked = false, offTrack = false;
  };
  std::vector<Case> cases;
  auto add = [&](Case c) { cases.push_back(c); };
  add({.what = "a jump barrier kills with the second clip, a gear hit", .name = "JumpBarrier", .tag = "HitOne", .layer = "Hit",
       .death = Death::Two, .hit = HitKind::Gear});
  add({.what = "DeathOne picks its own clip and names no hit", .name = "Block", .tag = "DeathOne", .layer = "Hit",
       .death = Death::One, .hit = HitKind::None});
  add({.what = "DeathThree", .name = "Block", .tag = "DeathThree", .layer = "Hit", .death = Death::Three, .hit = HitKind::None});
  add({.what = "a moving train", .name = "Train", .tag = "HitMovingTrain", .layer = "Hit", .death = Death::HitMoving,
       .hit = HitKind::MovingTrain});
  add({.what = "scenery", .name = "Wall", .tag = "HitReal", .layer = "NoReviveHide", .death = Death::Two, .hit = HitKind::Scene});
  // Same name and layer as the moving train above; the tag alone changes the death and the hit.
  add({.what = "a parked train is any other tag", .name = "Train", .tag = "HitTrain", .layer = "Hit", .death = Death::Two,
       .hit = HitKind::None});
  add({.what = "fire", .name = "fire", .tag = "Untagged", .layer = "Hit", .trigger = true, .death = Death::Trigger,
       .hit = HitKind::None});
  add({.what = "fire with the shield only ends the shield", .name = "fire", .tag = "Untagged", .layer = "Hit",
       .trigger = true, .shield = true, .shieldEnded = true});
  add({.what = "another trigger with the shield ends it", .name = "Spark", .tag = "Untagged", .layer = "Hit",
       .trigger = true, .shield = true, .shieldEnded = true});
  // Fire and Spark share tag, layer and trigger, so the name alone makes one deadly and the other
  // harmless when no shield is worn.
  add({.what = "another trigger without the shield is harmless", .name = "Spark", .tag = "Untagged", .layer = "Hit",
       .trigger = true});
  add({.what = "a fall takes the runner off the track", .name = "fall", .tag = "FallCliff", .layer = "Hit",
       .trigger = true, .death = Death::Trigger, .hit = HitKind::Fall, .offTrack = true});
  add({.what = "water too", .name = "fallIntoWater", .tag = "FallSide", .layer = "Hit", .trigger = true,
       .death = Death::Trigger, .hit = HitKind::Fall, .offTrack = true});
  // Same tag and layer as the first fall. The name fallInMine leaves IsOverGround set, though the
  // death and the hit are the same.
  add({.what = "a mine fall keeps it on the track", .name = "fallInMine", .tag = "FallCliff", .layer = "Hit",
       .trigger = true, .death = Death::Trigger, .hit = HitKind::Fall});
  add({.what = "a solid obstacle with the shield is a rescue", .name = "JumpBarrier", .tag = "HitOne", .layer = "Hit",
       .shield = true, .shieldEnded = true});
  add({.what = "nothing hurts in a sprint", .name = "JumpBarrier", .tag = "HitOne", .layer = "Hit", .sprint = true});
  add({.what = "nothing hurts outside a run", .name = "JumpBarrier", .tag = "HitOne", .layer = "Hit", .outOfRun = true});
  add({.what = "nothing hurts while contacts are stopped", .name = "JumpBarrier", .tag = "HitOne", .layer = "Hit",
       .stopColliding = true});
  add({.what = "the helmet's layer is ignored", .name = "Block", .tag = "HitOne", .layer = "KeepOnHelmet"});
  add({.what = "the ground never hurts", .name = "Ground", .tag = "Untagged", .layer = "Default"});
  // The pickup wins over the collider it sits on: the tag and layer that kill elsewhere in the
  // table cause neither death nor hit here.
  add({.what = "a pickup inside a deadly collider is collected", .name = "Block", .tag = "HitOne", .layer = "Hit",
       .pickup = true, .picked = true});
  add({.what = "a pickup is not collected while contacts are stopped", .name = "Coin", .tag = "Untagged",
       .layer = "Pickup", .trigger = true, .stopColliding = true, .pickup = true});

  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case from a clean runner in a run.
    game->ChangeState(state);
    game->IsInGame = !c.outOfRun;
    character->IsOverGround = true;
    character->stopColliding = c.stopColliding;
    Shield(c.shield);
    if (c.sprint) game->ChangeState(game->sprint);
    // Made after the set-up, so that it holds the events of the contact alone.
    EventLog log(*character);
    engine::Collider* col = Thing(c.name, c.tag, c.layer, c.trigger);
    CountingPickup* pickup = c.pickup ? col->gameObject()->AddComponent<CountingPickup>() : nullptr;

    character->OnCharacterColliderEnter(col);

    ASSERT_EQ(log.deaths.size(), c.death ? 1u : 0u);
    if (c.death) {
      EXPECT_EQ(log.deaths[0].first, *c.death);
      EXPECT_EQ(log.deaths[0].second, c.name);
    }
    ASSERT_EQ(log.hits.size(), c.hit ? 1u : 0u);
    if (c.hit) {
      EXPECT_EQ(log.hits[0], *c.hit);
    }
    EXPECT_EQ(game->attachment->shield->stop == CharacterAttachment::StopFlag::Request1, c.shieldEnded);
    EXPECT_EQ(pickup ? pickup->taken : 0, c.picked ? 1 : 0);
    EXPECT_EQ(!character->IsOverGround, c.offTrack);
    e.scene().Destroy(col->gameObject());
    // Cleared by hand, or an end request from this case could be read as the next one's result.
    game->attachment->shield->stop = CharacterAttachment::StopFlag::None;
  }
  character->stopColliding = false;
}

// The presentation plays a clip of the list the death names, by collider
// name first.
TEST_F(Contacts, TheDeathClipComesFromTheNameBeforeTheKind) {
  CharacterRendering* looks = character->characterRendering;
  ASSERT_NE(looks, nullptr);
  struct Case {
    const char* name;
    const char* tag;
    bool trigger;
    const char* clip;
  };
  // Fire and a fall both die as Death::Trigger, so the name has to tell their clips apart. Block
  // has no clip of its own: HitOne gives Death::Two, and that picks death_two.
  for (Case c : {Case{"fire", "Untagged", true, "death_fire"}, Case{"fall", "FallCliff", true, "death_fall"},
                 Case{"Train", "HitMovingTrain", false, "death_train"}, Case{"Block", "HitOne", false, "death_two"}}) {
    game->ChangeState(state);
    game->IsInGame = true;
    character->OnCharacterColliderEnter(Thing(c.name, c.tag, "Hit", c.trigger));
    EXPECT_EQ(looks->lastDeathClip(), c.clip) << c.name;
    EXPECT_TRUE(character->characterAnimation->IsPlaying(c.clip)) << c.name;
  }
}

TEST_F(Contacts, PassedObstaclesAndRollGuardsAreCountedOnLeaving) {
  int passed = 0, guards = 0;
  auto p = character->OnPassedObstacle.Add([&](Character::ObstacleType) { ++passed; });
  auto g = character->OnRollGuard.Add([&] { ++guards; });
  engine::Collider* roll = Thing("RollTrigger", "RollBarrier", "Default", true);
  character->trackIndex = 1;
  character->OnCharacterColliderEnter(roll);
  character->OnCharacterColliderExit(roll);
  EXPECT_EQ(passed, 1);
  EXPECT_EQ(guards, 1);
  // Entered in lane 1 and left in lane 2: the obstacle does not count as passed, so passed stays
  // at 1 while guards goes to 2.
  character->OnCharacterColliderEnter(roll);
  character->trackIndex = 2;  // left after a lane change
  character->OnCharacterColliderExit(roll);
  EXPECT_EQ(passed, 1);
  EXPECT_EQ(guards, 2) << "a roll guard whatever the lane";
}

// The runner keeps the underpass colliders it is inside, so leaving a while still in b changes
// nothing; a single flag would be cleared by the first exit.
TEST_F(Contacts, OverlappingUnderpassesBlockJumpsUntilTheLastIsLeftAndARestartForgetsThem) {
  engine::Collider* a = Thing("UnderA", "Underpass", "Default", true);
  engine::Collider* b = Thing("UnderB", "Underpass", "Default", true);
  character->OnCharacterColliderEnter(a);
  character->OnCharacterColliderEnter(b);
  character->OnCharacterColliderExit(a);
  EXPECT_TRUE(character->IsInsideUnderpass());
  character->OnCharacterColliderExit(b);
  EXPECT_FALSE(character->IsInsideUnderpass());
  // An exit that never came (the runner was hit inside) must not forbid
  // jumping in the next run.
  character->OnCharacterColliderEnter(a);
  ASSERT_TRUE(character->IsInsideUnderpass());
  character->Restart();
  EXPECT_FALSE(character->IsInsideUnderpass());
  EXPECT_TRUE(character->underpassColliders.empty());
}

// ---------------------------------------------------------------------------
// The shield's rescue

TEST_F(Contacts, TheShieldRescueRollsUnderJumpsOverOrClearsTheWay) {
  // Runs one rescue with an obstacle from bottom to top and the runner's feet at runnerY, and
  // returns the events raised. A roll, jump or vertical speed left from the call before is cleared
  // first, as it could be mistaken for this one's result.
  auto rescue = [&](float bottom, float top, float runnerY) {
    game->ChangeState(state);
    Shield(true);
    character->isRolling = false;
    character->squeezeCollider.Clear();
    character->isJumping = false;
    character->verticalSpeed = 0.0f;
    engine::Vec3 p = character->transform()->position();
    character->transform()->SetPosition({p.x, runnerY, p.z});
    // The box is given by centre and height: 9 to 25 becomes centre 17, height 16. It stands 3
    // units ahead with a depth of 4, so it spans 1 to 5 units in front of the runner.
    engine::Collider* c = Thing("Obstacle", "HitOne", "Hit", false, {p.x, 0.5f * (bottom + top), p.z + 3.0f},
                                {10.0f, top - bottom, 4.0f});
    EventLog log(*character);
    character->OnCharacterColliderEnter(c);
    EXPECT_EQ(game->attachment->shield->stop, CharacterAttachment::StopFlag::Request1);
    EXPECT_TRUE(log.deaths.empty());
    return log;
  };
  // Overhead: more than 6 units above the runner's feet.
  EventLog overhead = rescue(9.0f, 25.0f, 0.0f);
  EXPECT_EQ(overhead.rolls, 1);
  EXPECT_TRUE(character->IsRolling());
  // In its upper part: a jump to 10 units over the top.
  EventLog over = rescue(0.0f, 7.0f, 5.0f);
  EXPECT_EQ(over.jumps, 1);
  // The top at 7 is 2 above the feet at 5; with the 10 to spare, the speed is that of a jump 12
  // high.
  EXPECT_NEAR(character->verticalSpeed, character->CalculateJumpVerticalSpeed(7.0f - 5.0f + 10.0f), 1e-3f);
  // Low down: the obstacles ahead are cleared for a second of running.
  TrackPiece* piece = character->OnTrackPiece;
  ASSERT_NE(piece, nullptr);
  engine::GameObject* ahead = e.scene().CreateObject("AheadObstacle", piece->transform());
  ahead->AddComponent<FlagObject>();
  ahead->transform()->SetPosition(character->transform()->position() + engine::Vec3(0.0f, 0.0f, 60.0f));
  // At 120 units a second, one second of running reaches 120 units ahead, so the object placed at
  // 60 falls inside. The speed has to be set before the rescue.
  game->currentSpeed = 120.0f;
  EventLog low = rescue(0.0f, 7.0f, 1.0f);
  EXPECT_EQ(low.jumps + low.rolls, 0);
  EXPECT_LT(ahead->transform()->position().y, -500.0f) << "hidden for the revive's clear stretch";
}

// The body trigger and the controller each report the obstacle that broke
// the shield; it is dealt with once and does not kill a moment later.
TEST_F(Contacts, AShieldEndedByTwoReportsOfOneObstacleDisplacesOnce) {
  Shield(true);
  engine::Vec3 p = character->transform()->position();
  // Centre 17 and height 16 put the beam from 9 to 25, the overhead case above, so the rescue is a
  // roll. The two reports below come within one frame.
  engine::Collider* beam = Thing("RollBarrier", "HitTwo", "Hit", false, {p.x, 17.0f, p.z + 3.0f}, {18.0f, 16.0f, 4.0f});
  EventLog log(*character);
  character->OnCharacterColliderEnter(beam);
  character->OnCharacterColliderEnter(beam);
  EXPECT_EQ(log.rolls, 1);
  game->attachment->Update();  // the shield sees its end request
  ASSERT_FALSE(game->attachment->shield->IsActive());
  Frame();
  // The shield is gone by now, so what spares the runner is that this collider is the one just
  // dealt with.
  character->OnCharacterColliderEnter(beam);  // still brushing it
  EXPECT_TRUE(log.deaths.empty());
  EXPECT_EQ(log.rolls, 1);
  // Once it has been left alone for a while it is an obstacle again.
  Frames(30);
  // After 30 frames without a report the same collider kills, so the exemption does not last for
  // the whole run.
  character->OnCharacterColliderEnter(beam);
  EXPECT_EQ(log.deaths.size(), 1u);
}

// ---------------------------------------------------------------------------
// Revive placement

TEST_F(Contacts, ARevivePutsTheRunnerAtTheNextCheckpointOrInTheMiddleHere) {
  // startCheckpoint is off on the pieces of this test, which leaves the rows as the source of
  // checkpoints. In marked, the one at 40 asks for lane 2 and the one at 150 for lane 0.
  TrackPiece* plain = Build(R"({"name": "Plain", "type": "ZForestStaight", "length": 200, "startCheckpoint": false})");
  TrackPiece* marked = Build(R"({"name": "Marked", "type": "ZForestStaight", "length": 200, "startCheckpoint": false,
      "rows": [{"z": 40, "checkpoint": "2"}, {"z": 150, "checkpoint": "0"}]})");
  TrackPiece* after = Build(R"({"name": "After", "type": "ZForestStaight", "length": 200, "startCheckpoint": false})");
  game->currentSpeed = 120.0f;

  // On a piece with checkpoints: the first one at or after the runner.
  Lay({marked, plain, after});
  Frames(3);  // the checkpoint groups are drawn as the piece is laid
  ASSERT_FALSE(marked->CheckPoints.empty());
  // At 60 the checkpoint at 40 is already behind, so the one at 150 is taken, with its lane 0.
  character->z = marked->StartZ() + 60.0f;
  character->MoveCharacterToRevivePosition();
  EXPECT_EQ(character->trackIndex, 0);
  EXPECT_EQ(character->trackIndexTarget, 0);
  EXPECT_FLOAT_EQ(character->x, 0.0f);
  // character->x has the lanes at 0, 20 and 40, while GetPosition takes the offset from the
  // middle, so lane 0 is -20 here and lane 2 is 20 below. The fourth component of the result is
  // the segment.
  engine::Vec4 spot = marked->GetPosition(-20.0f, marked->StartZ() + 150.0f, nullptr, false);
  EXPECT_NEAR(character->transform()->position().x, spot.x, 1e-3f);
  EXPECT_NEAR(character->transform()->position().y, spot.y + 3.0f, 1e-3f) << "set down 3 units above the path";
  EXPECT_NEAR(character->transform()->position().z, spot.z, 1e-3f);
  EXPECT_EQ(character->CurrentSegment, static_cast<int>(spot.w));

  // On a piece without checkpoints: the next piece that has some.
  Lay({plain, marked, after});
  Frames(3);
  character->z = plain->StartZ() + 20.0f;
  character->MoveCharacterToRevivePosition();
  EXPECT_EQ(character->OnTrackPiece, marked);
  EXPECT_EQ(character->trackIndex, 2);
  EXPECT_NEAR(character->transform()->position().z, marked->GetPosition(20.0f, marked->StartZ() + 40.0f, nullptr, false).z, 1e-3f);

  // Nothing with checkpoints ahead: the middle lane where the runner is.
  Lay({plain, after});
  // Started in lane 2, x 40, so that ending in lane 1, x 20, shows a move to the middle. Progress
  // along the track must stay as it was.
  character->trackIndex = character->trackIndexTarget = 2;
  character->x = 40.0f;
  float here = plain->StartZ() + 80.0f;
  character->z = here;
  character->MoveCharacterToRevivePosition();
  EXPECT_EQ(character->OnTrackPiece, plain);
  EXPECT_EQ(character->trackIndex, 1);
  EXPECT_FLOAT_EQ(character->x, 20.0f);
  EXPECT_NEAR(character->transform()->position().z, plain->GetPosition(0.0f, here, nullptr, false).z, 1e-3f);

  // Checkpoints two pieces on, or past a corner not yet taken, are too far:
  // the runner would skip what it missed.
  TrackPiece* corner = Build(R"({"name": "Corner", "type": "ZForestSquareTurnLeft", "entry": 160, "window": 80,
      "exit": 140, "startCheckpoint": false})");
  struct Case {
    const char* what;
    std::vector<TrackPiece*> laid;
  };
  // Each layout has marked among the pieces ahead; in the second it directly follows the corner,
  // so the number of pieces between cannot be the reason. Both must end in the middle lane of the
  // piece the runner started on.
  for (const Case& c : {Case{"two pieces on", {plain, after, marked}}, Case{"past a corner", {corner, marked}}}) {
    SCOPED_TRACE(c.what);
    Lay(c.laid);
    Frames(3);
    character->z = c.laid.front()->StartZ() + 20.0f;
    character->MoveCharacterToRevivePosition();
    EXPECT_EQ(character->OnTrackPiece, c.laid.front());
    EXPECT_EQ(character->trackIndex, 1);
  }
}
