/*
 * Checks that the lane numbers of checkpoints follow the content when a selector or a mirror moves
 * it, and that they return to the authored values. Lanes 0, 1 and 2 stand at x -20, 0 and 20, so a
 * position and a lane number must change together. The first test calls the checkpoint directly;
 * the other two act on a parent object, whose component has to reach the checkpoint on its child.
 */
#include "TrackFixture.h"

#include "track/CheckPoint.h"
#include "track/Mirror.h"
#include "track/SelectorOffset.h"

namespace {

std::vector<int> Lanes(const CheckPoint& c) {
  std::vector<int> out;
  for (const TrackCheckPoint& p : c.points) out.push_back(p.TrackNumber);
  return out;
}

}  // namespace

TEST(CheckPoint, LaneChangesAndResetGiveBackTheAuthoredLanes) {
  struct Case {
    const char* name;
    void (*apply)(CheckPoint&);
    std::vector<int> changed;
  };
  // A mirror turns lane n into 2 - n, so two of them cancel out. A selector puts all three points
  // in one lane, which loses the authored lanes; Reset therefore cannot work backwards from the
  // changed numbers.
  const Case cases[] = {
      {"mirror", [](CheckPoint& c) { c.SetPointByMirror(-1); }, {2, 1, 0}},
      {"mirror twice", [](CheckPoint& c) { c.SetPointByMirror(-1); c.SetPointByMirror(-1); }, {0, 1, 2}},
      // Undoing a selected lane 2 from its parameter would put lane 2 at 3.
      {"selector right", [](CheckPoint& c) { c.SetPointBySelectorOffset(2); }, {2, 2, 2}},
      {"selector then mirror", [](CheckPoint& c) { c.SetPointBySelectorOffset(0); c.SetPointByMirror(-1); }, {2, 2, 2}},
  };
  for (const Case& c : cases) {
    TrackWorld world;
    CheckPoint* cp = world.engine().scene().CreateObject("cp")->AddComponent<CheckPoint>();
    cp->points = {{0, 10.0f}, {1, 20.0f}, {2, 30.0f}};
    c.apply(*cp);
    EXPECT_EQ(Lanes(*cp), c.changed) << c.name;
    cp->Reset();
    EXPECT_EQ(Lanes(*cp), (std::vector<int>{0, 1, 2})) << c.name;
    EXPECT_EQ(cp->parameter, CheckPoint::kUnset) << c.name;
  }
}

TEST(CheckPoint, SelectorMovesItsObjectAndItsCheckPoints) {
  TrackWorld world;
  engine::GameObject* g = world.engine().scene().CreateObject("lane");
  auto* sel = g->AddComponent<SelectorOffset>();
  engine::GameObject* child = world.engine().scene().CreateObject("cp", g->transform());
  auto* cp = child->AddComponent<CheckPoint>();
  cp->points = {{1, 5.0f}};
  g->transform()->SetLocalPosition({0.0f, 3.0f, 7.0f});
  // Only the last offset is allowed, which makes the random choice certain: x becomes 20 and lane
  // 1 becomes 2, while z keeps its 7.
  sel->randomOffsets = {false, false, true};
  sel->ChooseRandomOffset();
  EXPECT_FLOAT_EQ(g->transform()->localPosition().x, 20.0f);
  EXPECT_FLOAT_EQ(g->transform()->localPosition().z, 7.0f);
  EXPECT_EQ(cp->points[0].TrackNumber, 2);
  sel->randomOffsets = {false, false, false};
  sel->ChooseRandomOffset();  // nothing allowed: nothing moves
  EXPECT_FLOAT_EQ(g->transform()->localPosition().x, 20.0f);
}

TEST(Mirror, FlipsComposeAndRemovalRestoresTheAuthoredSides) {
  TrackWorld world;
  engine::GameObject* g = world.engine().scene().CreateObject("mirror");
  auto* m = g->AddComponent<Mirror>();
  engine::GameObject* a = world.engine().scene().CreateObject("a", g->transform());
  a->transform()->SetLocalPosition({-20.0f, 0.0f, 5.0f});
  auto* cp = a->AddComponent<CheckPoint>();
  cp->points = {{0, 5.0f}};
  m->Create();
  m->Flip(-1);
  EXPECT_FLOAT_EQ(a->transform()->localPosition().x, 20.0f);
  EXPECT_EQ(cp->points[0].TrackNumber, 2);  // the checkpoint follows its content
  m->Flip(-1);
  EXPECT_FLOAT_EQ(a->transform()->localPosition().x, -20.0f);
  EXPECT_EQ(cp->points[0].TrackNumber, 0);
  // The third flip leaves the object on the mirrored side, so that the removal has something to
  // undo; after an even number of flips the check would prove nothing.
  m->Flip(-1);
  g->GetComponent<TrackObject>()->Deactivate();  // the piece is removed
  cp->Reset();
  EXPECT_FLOAT_EQ(a->transform()->localPosition().x, -20.0f);
  EXPECT_EQ(cp->points[0].TrackNumber, 0);
}
