/*
 * Builds small pieces from one-line row descriptions and compares the solver's verdict with the
 * expected one. Each table entry is wrapped into a full piece text, built in a world of its own
 * and checked, and on a mismatch the solver's own problems are added to the failure message.
 */
#include "TrackFixture.h"
#include "track/PassabilitySolver.h"

namespace {

struct SolverCase {
  const char* name;
  const char* rows;
  bool passable;
  // Used when a case names no length. The two cases with jumps 200 apart differ only here: a
  // landing past 440 fits into 480 but not into 360.
  float length = 360.0f;
};

// The name and rows are pasted in unescaped, so the rows must already be a valid JSON array. The
// length loses its fraction: 300.9 becomes 300.
std::string Straight(const char* name, const char* rows, float length = 300.0f) {
  return std::string("{\"name\": \"") + name + "\", \"type\": \"ZForestStaight\", \"length\": " +
         std::to_string(static_cast<int>(length)) + ", \"rows\": " + rows + "}";
}

}  // namespace

TEST(PassabilitySolver, RowTable) {
  const SolverCase cases[] = {
      {"empty", "[]", true},
      {"wall across", R"([{"z": 120, "row": "W W W"}])", false},
      {"jump across", R"([{"z": 120, "row": "J J J"}])", true},
      {"roll across", R"([{"z": 120, "row": "R R R"}])", true},
      {"gap across", R"([{"z": 120, "row": "G40 G40 G40"}])", true},
      // At top speed a jump covers 206 units: the second jump lands past 440.
      {"jumps 200 apart", R"([{"z": 50, "row": "J J J"}, {"z": 250, "row": "J J J"}])", true, 480.0f},
      {"jumps 200 apart, landing beyond the end", R"([{"z": 50, "row": "J J J"}, {"z": 250, "row": "J J J"}])", false},
      {"jump then a beam at once", R"([{"z": 100, "row": "J J J"}, {"z": 130, "row": "R R R"}])", false},
      {"train too near the start", R"([{"z": 18, "row": "T1 . ."}])", false},
      {"slalom of trains", R"([{"z": 60, "row": "T2 T2 ."}, {"z": 190, "row": ". T2 T2"}])", true},
      {"slalom too tight", R"([{"z": 60, "row": "T2 T2 ."}, {"z": 120, "row": ". T2 T2"}])", false},
  };
  for (const SolverCase& c : cases) {
    TrackWorld world;
    TrackPiece* piece = world.BuildOne(Straight("Case", c.rows, c.length));
    ASSERT_NE(piece, nullptr) << c.name;
    SolverResult r = PassabilitySolver().Check(*piece);
    std::string why;
    for (const std::string& p : r.problems) why += "\n  " + p;
    EXPECT_EQ(r.passable, c.passable) << c.name << why;
  }
}
