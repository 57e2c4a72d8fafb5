/*
 * Checks that a flag held by several owners and a plain observable value raise OnChange only on a
 * real change, and how a 32-bit mask wraps its indices.
 */
#include "common/IntMask.h"
#include "common/Variable.h"
#include "common/VariableBool.h"

#include <gtest/gtest.h>

#include <vector>

TEST(VariableBool, RaisesOnlyWhenTheValueFlips) {
  common::VariableBool v;
  std::vector<bool> raised;
  auto sub = v.OnChange.Add([&](bool b) { raised.push_back(b); });
  int a = 0, b = 0;
  v.Add(&a);
  v.Add(&b);
  v.Add(&a);      // already held
  v.Remove(&a);   // b still holds
  v.Remove(&a);   // not held
  v.Remove(&b);   // empty: flips
  v.Clear();      // already empty
  v.Add(&a);
  v.Clear();
  // The four entries come from the first Add, the Remove of &b, the Add after the idle Clear, and
  // the final Clear.
  EXPECT_EQ(raised, (std::vector<bool>{true, false, true, false}));
  EXPECT_FALSE(v.Value());
}

TEST(Variable, RaisesOnChangeOnlyForANewValue) {
  common::Variable<bool> v;
  int count = 0;
  auto sub = v.OnChange.Add([&](bool) { ++count; });
  // Raises nothing, because a default-constructed Variable<bool> already holds false.
  v = false;
  v = true;
  v = true;
  v = false;
  EXPECT_EQ(count, 2);
}

TEST(IntMask, IndexIsTakenModulo32AndConvertsToInt) {
  common::IntMask m;
  m.Set(0, true);
  m.Set(33, true);  // bit 1
  m.Set(31, true);
  EXPECT_TRUE(m[1]);
  EXPECT_TRUE(m[32]);
  EXPECT_EQ(static_cast<int32_t>(m), static_cast<int32_t>(0x80000003u));
  m.Set(-1, false);  // bit 31
  EXPECT_EQ(m.value(), 3);
  common::IntMask from(6);
  EXPECT_FALSE(from[0]);
  EXPECT_TRUE(from[2]);
}
