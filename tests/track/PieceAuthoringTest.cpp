/*
 * Checks the way from a piece's JSON text to the objects on the track. The fault table stops at
 * parsing and looks only at the reported problems, while the other tests build real pieces in a
 * world and inspect the resulting objects, tags, positions and path locations. Lookups that may
 * find nothing are asserted before their result is used, so a missing object ends the test instead
 * of crashing it.
 */
#include "TrackFixture.h"

#include "engine/physics/Layers.h"
#include "track/FlagObject.h"
#include "track/ObjPlaceholder.h"
#include "track/SelectorOffset.h"
#include "track/SpawnUpgrade.h"

namespace {

// Wraps one entry into a complete file text and only parses it, so a fault can be tested without a
// world.
std::vector<std::string> Problems(const std::string& entry) {
  PieceFileResult r;
  ParsePieceFile("{\"pieces\": [" + entry + "]}", "test", r);
  return r.problems;
}

// Returns null when no object has the name, which lets the caller assert on it.
engine::GameObject* FindNamed(engine::GameObject* root, const std::string& name) {
  if (engine::Transform* t = root->transform()->FindDeep(name)) return t->gameObject();
  return nullptr;
}

}  // namespace

TEST(PieceAuthoring, FormatFaultsAreReported) {
  struct Case {
    const char* entry;
    const char* says;
  };
  // The accepted type is spelled ZForestStaight, which is why the entry with ZForestStraight is a
  // fault. In the corner entry the window of 120 is larger than the entry length of 100. A piece
  // whose name cannot be read is reported under a question mark.
  const Case cases[] = {
      {R"({"name": "A", "type": "ZForestStaight", "rows": [{"z": 50, "row": "J X ."}]})", "not an obstacle"},
      {R"({"name": "A", "type": "ZForestStaight", "rows": [{"z": 50, "row": "J ."}]})", "three lane tokens"},
      {R"({"name": "A", "type": "ZForestStaight", "colour": 3})", "unknown member \"colour\""},
      {R"({"name": "A", "type": "ZForestStaight", "rows": [{"pick": [{"z": 50, "row": "G40 . ."}]}]})", "randomized group"},
      {R"({"name": "A", "type": "ZForestStaight", "rows": [{"hold": [{"z": 50, "row": "J . ."}]}]})", "exactly six"},
      {R"({"name": "A", "type": "ZForestStraight"})", "is not a piece type"},
      {R"({"name": "A", "type": "ZForestSquareTurnLeft", "entry": 100, "window": 120})", "shape figures out of range"},
      // A piece of endless length once laid ground until the memory ran out (the fuzz target).
      {R"({"name": "A", "type": "ZForestStaight", "length": 3.6e30})", "shape figures out of range"},
      {R"({"name": "A", "type": "ZForestTurnLeft", "radius": 1e9})", "shape figures out of range"},
      {R"({"name": "A", "type": "ZForestStaight", "rows": [{"row": "J . ."}]})", "needs a number \"z\""},
      {R"({"type": "ZForestStaight"})", "needs a name"},
      // A name of the wrong kind once threw out of the loader (found by the fuzz target).
      {R"({"name": ["A"], "type": "ZForestStaight"})", "?: "},
      // An endless coin row once built coins until the memory ran out (the fuzz target again).
      {R"({"name": "A", "type": "ZForestStaight", "rows": [{"z": 50, "coins": ". o .", "to": 1e30}]})", "longer than any piece"},
      {R"({"name": "A", "type": "ZForestStaight", "rows": [{"z": 50, "chute": 30}]})", "a chute needs a length of 60"},
      {R"({"name": "A", "type": "ZForestStaight", "rows": [{"z": 50, "sideRun": "long"}]})", "a side-run zone needs a length"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> p = Problems(c.entry);
    bool found = false;
    // One matching line is enough, because an entry may report further problems; the text is a
    // part of the message, not the whole of it.
    for (const std::string& line : p) found = found || line.find(c.says) != std::string::npos;
    EXPECT_TRUE(found) << c.entry;
  }
  // The counterpart to the table: a parser that complained about everything would pass all the
  // cases above, but not this one.
  EXPECT_TRUE(Problems(R"({"name": "Fine", "type": "ZForestStaight", "rows": [{"z": 50, "row": "J . T2"}]})").empty());
}

TEST(PieceAuthoring, RowsBecomeObstaclesTheRunnerRecognises) {
  TrackWorld world;
  // The three tokens of a row are the lanes from left to right, so J stands at x -20, the middle
  // lane is free and T2 puts a train of two cars on the right. The coins start at 30 and may go up
  // to 62, so the next one after 60 would be too far.
  TrackPiece* piece = world.BuildOne(R"({"name": "Row", "type": "ZForestStaight", "length": 240,
      "rows": [{"z": 80, "row": "J . T2"}, {"z": 30, "coins": ". o .", "to": 62},
               {"z": 200, "powerup": 1}, {"anyLane": {"allow": "LR", "items": [{"z": 150, "row": ". R ."}]}}]})");
  ASSERT_NE(piece, nullptr);
  engine::GameObject* root = piece->gameObject();
  engine::GameObject* jump = FindNamed(root, "JumpBarrier");
  ASSERT_NE(jump, nullptr);
  EXPECT_EQ(jump->layer(), engine::LayerMask::NameToLayer("Hit"));
  EXPECT_EQ(jump->tag(), "HitOne");
  EXPECT_NE(jump->GetComponent<FlagObject>(), nullptr);
  EXPECT_FLOAT_EQ(jump->transform()->localPosition().x, -20.0f);
  EXPECT_FLOAT_EQ(jump->transform()->localPosition().z, 80.0f);
  engine::GameObject* trigger = FindNamed(jump, "JumpTrigger");
  ASSERT_NE(trigger, nullptr);
  EXPECT_EQ(trigger->layer(), 0);  // bookkeeping only: the Default layer never hurts
  EXPECT_EQ(trigger->tag(), "JumpBarrier");
  engine::GameObject* train = FindNamed(root, "Train");
  ASSERT_NE(train, nullptr);
  auto* box = train->GetComponent<engine::BoxCollider>();
  ASSERT_NE(box, nullptr);
  EXPECT_FLOAT_EQ(box->size().z, 54.0f);  // two cars of 26 and a gap of 2
  EXPECT_EQ(train->tag(), "HitTrain");
  int coins = 0;
  // The comparison adds 1 for a coin and 0 for any other placeholder.
  for (ObjPlaceholder* p : root->GetComponentsInChildren<ObjPlaceholder>(true)) coins += p->poolName == "Coin";
  EXPECT_EQ(coins, 4);  // 30, 40, 50, 60: a coin every 10 units
  SpawnUpgrade* slot = root->GetComponentInChildren<SpawnUpgrade>(true);
  ASSERT_NE(slot, nullptr);
  EXPECT_NE(slot->shield, nullptr);
  EXPECT_NE(slot->dailyLetter, nullptr);
  EXPECT_NE(slot->gem, nullptr);
  SelectorOffset* sel = root->GetComponentInChildren<SelectorOffset>(true);
  ASSERT_NE(sel, nullptr);
  // The letters LR allow the left and the right lane, so the middle one must be off.
  EXPECT_FALSE(sel->randomOffsets.mid);
  EXPECT_EQ(piece->CheckPoints.size(), 1u);
  // The list is optional, so its presence is asserted before it is dereferenced.
  ASSERT_TRUE(piece->InvincibleObjects.has_value());
  EXPECT_EQ(piece->InvincibleObjects->size(), 2u);
}

TEST(PieceAuthoring, ShapesPerType) {
  TrackWorld world;
  // One entry with two types yields two pieces, which share the same entry and exit figures.
  std::vector<TrackPiece*> corners = world.BuildFromText(
      R"({"pieces": [{"name": "C", "types": ["ZForestSquareTurnLeft", "ZForestSquareTurnRight"], "entry": 160, "exit": 140}]})");
  ASSERT_EQ(corners.size(), 2u);
  for (TrackPiece* c : corners) {
    ASSERT_EQ(c->PathLocations.size(), 6u);
    float yaw = c->PathLocations.back()->localEulerAngles().y;
    // Angles are read back between 0 and 360, so a left turn of -90 degrees shows as 270.
    EXPECT_NEAR(yaw, c->pieceType == PieceType::ZForestSquareTurnLeft ? 270.0f : 90.0f, 1e-3f);
    // The third location lies at the end of the entry, so its z equals the entry length of 160.
    EXPECT_NEAR(c->PathLocations[2]->localPosition().z, 160.0f, 1e-4f);  // the corner point
  }
  TrackPiece* fork = world.BuildOne(R"({"name": "F", "type": "ZForestJunction"})");
  ASSERT_NE(fork, nullptr);
  // Both exits need equally many locations, and the sign of x at the end tells them apart:
  // negative is left, positive is right.
  EXPECT_EQ(fork->Alternate_PathLocations.size(), fork->PathLocations.size());
  EXPECT_LT(fork->PathLocations.back()->localPosition().x, 0.0f);  // main exit left
  EXPECT_GT(fork->Alternate_PathLocations.back()->localPosition().x, 0.0f);
  TrackPiece* slope = world.BuildOne(R"({"name": "S", "type": "ZMineSlope", "length": 240, "rise": -40})");
  ASSERT_NE(slope, nullptr);
  // The whole rise is reached at the last location; a negative rise leads downwards.
  EXPECT_NEAR(slope->PathLocations.back()->localPosition().y, -40.0f, 1e-4f);
  TrackPiece* gate = world.BuildOne(R"({"name": "G", "type": "ZForestToMine", "length": 320})");
  ASSERT_NE(gate, nullptr);
  EXPECT_EQ(gate->PathLocations.size(), 5u);  // the sky changes at the second-to-last location's segment
}
