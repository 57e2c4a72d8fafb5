// Multicast callback lists, raised synchronously. Listeners may be added or
// removed while the event is being raised: a removed listener is not called
// again, an added one is first called on the next raise.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

// Ends a subscription when destroyed (or on Reset). Safe if the event died first.
class Subscription {
 public:
  Subscription() = default;
  explicit Subscription(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
  Subscription(Subscription&& o) noexcept : cancel_(std::exchange(o.cancel_, nullptr)) {}
  Subscription& operator=(Subscription&& o) noexcept {
    if (this != &o) {
      Reset();
      cancel_ = std::exchange(o.cancel_, nullptr);
    }
    return *this;
  }
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  ~Subscription() { Reset(); }

  void Reset() {
    if (cancel_) std::exchange(cancel_, nullptr)();
  }
  // Keeps the listener for the event's whole life.
  void Release() { cancel_ = nullptr; }
  bool Active() const { return static_cast<bool>(cancel_); }

 private:
  std::function<void()> cancel_;
};

// A bag of subscriptions that all end together (a component's listeners).
class SubscriptionSet {
 public:
  void Add(Subscription s) { subs_.push_back(std::move(s)); }
  SubscriptionSet& operator+=(Subscription s) {
    Add(std::move(s));
    return *this;
  }
  void Clear() { subs_.clear(); }
  size_t Size() const { return subs_.size(); }

 private:
  std::vector<Subscription> subs_;
};

template <typename... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  Event() : list_(std::make_shared<List>()) {}
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  // Returns the subscription; drop it to unsubscribe.
  [[nodiscard]] Subscription Add(Handler handler) {
    uint64_t id = list_->nextId++;
    list_->slots.push_back({id, std::move(handler), true});
    std::weak_ptr<List> weak = list_;
    return Subscription([weak, id] {
      if (auto list = weak.lock()) List::Remove(*list, id);
    });
  }
  // For listeners that live as long as the event itself.
  void AddForever(Handler handler) { Add(std::move(handler)).Release(); }

  void Raise(Args... args) {
    std::shared_ptr<List> keep = list_;  // the event may be destroyed by a handler
    List& l = *keep;
    size_t count = l.slots.size();
    ++l.raising;
    for (size_t i = 0; i < count && i < l.slots.size(); ++i) {
      if (!l.slots[i].alive) continue;
      Handler h = l.slots[i].fn;  // copy: the vector may grow while h runs
      h(args...);
    }
    if (--l.raising == 0 && l.dirty) List::Compact(l);
  }
  void operator()(Args... args) { Raise(args...); }

  bool Empty() const {
    for (const Slot& s : list_->slots)
      if (s.alive) return false;
    return true;
  }
  size_t Count() const {
    size_t n = 0;
    for (const Slot& s : list_->slots) n += s.alive ? 1 : 0;
    return n;
  }
  void Clear() {
    for (Slot& s : list_->slots) s.alive = false;
    list_->dirty = true;
    if (list_->raising == 0) List::Compact(*list_);
  }

 private:
  struct Slot {
    uint64_t id;
    Handler fn;
    bool alive;
  };
  struct List {
    std::vector<Slot> slots;
    uint64_t nextId = 1;
    int raising = 0;
    bool dirty = false;
    static void Remove(List& l, uint64_t id) {
      for (Slot& s : l.slots)
        if (s.id == id) s.alive = false;
      l.dirty = true;
      if (l.raising == 0) Compact(l);
    }
    static void Compact(List& l) {
      std::erase_if(l.slots, [](const Slot& s) { return !s.alive; });
      l.dirty = false;
    }
  };
  std::shared_ptr<List> list_;
};

}  // namespace engine
