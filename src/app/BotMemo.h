// The planner's table of answers by state key. A search fills it with tens
// of thousands of entries and empties it for every pass, a dozen times a
// plan: open addressing in one array, emptied by a new generation number,
// costs no allocation per entry and no sweep per pass.
// The table outgrows the core's cache, and most look-ups are for states
// never seen: a bit per four slots, small enough to stay cached, answers
// those without touching the table (a clear bit means no key of that hash
// prefix was set).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace bot {

template <typename Value>
class Memo {
 public:
  const Value* Find(uint64_t key) const {
    if (slots_.empty()) return nullptr;
    const uint64_t h = Mix(key);
    if (!Seen(h)) return nullptr;
    for (size_t i = static_cast<size_t>(h >> shift_);; i = (i + 1) & mask_) {
      const Slot& s = slots_[i];
      if (s.gen != gen_) return nullptr;
      if (s.key == key) return &s.value;
    }
  }
  // Starts loading the slot a Set for this key will go to, so that the Set
  // made once a small search below it ends finds it cached.
  void Prefetch(uint64_t key) const {
    if (!slots_.empty()) __builtin_prefetch(&slots_[static_cast<size_t>(Mix(key) >> shift_)], 1);
  }
  void Set(uint64_t key, const Value& value) {
    if ((size_ + 1) * 2 > slots_.size()) Grow();
    const uint64_t h = Mix(key);
    for (size_t i = static_cast<size_t>(h >> shift_);; i = (i + 1) & mask_) {
      Slot& s = slots_[i];
      if (s.gen != gen_) {
        s = {key, gen_, value};
        ++size_;
        const uint64_t bit = h >> (shift_ - kSeenShift);
        seen_[bit >> 6] |= 1ull << (bit & 63);
        return;
      }
      if (s.key == key) {
        s.value = value;
        return;
      }
    }
  }
  // Room for this many entries without growing: a growth rehashes every
  // entry and would land in the middle of some frame's search.
  void Reserve(size_t entries) {
    size_t capacity = slots_.empty() ? 1024 : slots_.size();
    while ((entries + 1) * 2 > capacity) capacity *= 2;
    if (capacity > slots_.size()) Grow(capacity);
  }
  void Clear() {
    if (size_ > 0) std::fill(seen_.begin(), seen_.end(), 0ull);
    size_ = 0;
    if (++gen_ != 0) return;
    // The generation wrapped: old stamps could read as live again.
    for (Slot& s : slots_) s.gen = 0;
    gen_ = 1;
  }
  bool empty() const { return size_ == 0; }
  size_t size() const { return size_; }
  void swap(Memo& other) {
    std::swap(slots_, other.slots_);
    std::swap(seen_, other.seen_);
    std::swap(mask_, other.mask_);
    std::swap(shift_, other.shift_);
    std::swap(gen_, other.gen_);
    std::swap(size_, other.size_);
  }

 private:
  struct Slot {
    uint64_t key = 0;
    uint32_t gen = 0;  // live when it equals the table's
    Value value{};
  };
  static constexpr int kSeenShift = 2;  // four bits a slot
  static uint64_t Mix(uint64_t key) { return key * 0x9E3779B97F4A7C15ull; }
  bool Seen(uint64_t h) const {
    const uint64_t bit = h >> (shift_ - kSeenShift);
    return (seen_[bit >> 6] >> (bit & 63)) & 1ull;
  }
  // capacity: a power of two, 0 for twice the present one.
  void Grow(size_t capacity = 0) {
    std::vector<Slot> old = std::move(slots_);
    if (capacity == 0) capacity = old.empty() ? 1024 : old.size() * 2;
    slots_.assign(capacity, Slot{});
    mask_ = capacity - 1;
    seen_.assign((capacity << kSeenShift) / 64, 0ull);
    shift_ = 64;
    for (size_t c = capacity; c > 1; c >>= 1) --shift_;
    const uint32_t live = gen_;
    gen_ = 1;
    size_ = 0;
    for (const Slot& s : old)
      if (s.gen == live) Set(s.key, s.value);
  }

  std::vector<Slot> slots_;
  std::vector<uint64_t> seen_;  // bit per hash prefix: some key with it is set
  size_t mask_ = 0;
  int shift_ = 64;
  uint32_t gen_ = 1;
  size_t size_ = 0;
};

}  // namespace bot
