#include "app/BotMemo.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// The table must answer like a map through growth, reserves, overwrites,
// clears and swaps; keys are the planner's hashes, so nearby keys and zero included.
TEST(BotMemo, AnswersLikeAMapThroughGrowthClearsAndSwaps) {
  bot::Memo<int> memo, other;
  std::map<uint64_t, int> truth;
  for (uint64_t k = 0; k < 5000; ++k) {
    uint64_t key = k * 7919u + (k % 3 == 0 ? 0 : (k << 40));
    memo.Set(key, static_cast<int>(k));
    truth[key] = static_cast<int>(k);
  }
  memo.Set(0, -1);  // an overwrite, not a second entry
  truth[0] = -1;
  memo.Reserve(20000);  // room made on a full table keeps what it holds
  EXPECT_EQ(memo.size(), truth.size());
  for (const auto& [key, value] : truth) {
    const int* found = memo.Find(key);
    ASSERT_NE(found, nullptr) << key;
    EXPECT_EQ(*found, value);
  }
  EXPECT_EQ(memo.Find(123456789), nullptr);

  memo.swap(other);
  EXPECT_TRUE(memo.empty());
  EXPECT_EQ(memo.Find(7919), nullptr);
  ASSERT_NE(other.Find(7919 * 2 + (2ull << 40)), nullptr);

  other.Clear();
  EXPECT_TRUE(other.empty());
  for (const auto& entry : truth) EXPECT_EQ(other.Find(entry.first), nullptr) << "a cleared table forgets everything";
  other.Set(42, 7);
  ASSERT_NE(other.Find(42), nullptr);
  EXPECT_EQ(*other.Find(42), 7);
}

}  // namespace
