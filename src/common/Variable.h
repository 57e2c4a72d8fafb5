// An observable value: setting it stores the value and raises OnChange with
// the new value, but only when it differs from the old one.
#pragma once

#include "engine/Event.h"

#include <utility>

namespace common {

template <typename T>
class Variable {
 public:
  Variable() = default;
  explicit Variable(T initial) : value_(std::move(initial)) {}
  Variable(const Variable&) = delete;
  Variable& operator=(const Variable&) = delete;

  const T& Value() const { return value_; }
  void SetValue(const T& v) {
    if (value_ == v) return;
    value_ = v;
    OnChange.Raise(value_);
  }
  Variable& operator=(const T& v) {
    SetValue(v);
    return *this;
  }
  operator const T&() const { return value_; }

  engine::Event<T> OnChange;  // the new value

 private:
  T value_{};
};

}  // namespace common
