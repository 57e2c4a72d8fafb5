// The planner's table of answers by state key. A search fills it with tens
// of thousands of entries and empties it for every pass, a dozen times a
// plan: open addressing in one array, emptied by a new generation number,
// costs no allocation per entry and no sweep per pass.
#pragma once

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
    for (size_t i = Home(key);; i = (i + 1) & mask_) {
      const Slot& s = slots_[i];
      if (s.gen != gen_) return nullptr;
      if (s.key == key) return &s.value;
    }
  }
  void Set(uint64_t key, const Value& value) {
    if ((size_ + 1) * 2 > slots_.size()) Grow();
    for (size_t i = Home(key);; i = (i + 1) & mask_) {
      Slot& s = slots_[i];
      if (s.gen != gen_) {
        s = {key, gen_, value};
        ++size_;
        return;
      }
      if (s.key == key) {
        s.value = value;
        return;
      }
    }
  }
  void Clear() {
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
  size_t Home(uint64_t key) const { return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> shift_); }
  void Grow() {
    std::vector<Slot> old = std::move(slots_);
    size_t capacity = old.empty() ? 1024 : old.size() * 2;
    slots_.assign(capacity, Slot{});
    mask_ = capacity - 1;
    shift_ = 64;
    for (size_t c = capacity; c > 1; c >>= 1) --shift_;
    const uint32_t live = gen_;
    gen_ = 1;
    size_ = 0;
    for (const Slot& s : old)
      if (s.gen == live) Set(s.key, s.value);
  }

  std::vector<Slot> slots_;
  size_t mask_ = 0;
  int shift_ = 64;
  uint32_t gen_ = 1;
  size_t size_ = 0;
};

}  // namespace bot
