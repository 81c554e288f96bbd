#pragma once

#include <cstddef>
#include <optional>
#include <utility>

namespace marovane::ui {

// A JSON member that is unset (not written at all), null, or a value: some requests write a
// member as null where others leave it out, and readers tell the two apart.
template <typename T>
class Nullable {
 public:
  Nullable() = default;
  Nullable(std::nullptr_t) : set_(true) {}
  Nullable(T value) : set_(true), value_(std::move(value)) {}
  template <typename U>
    requires std::is_constructible_v<T, U&&> && (!std::is_same_v<std::decay_t<U>, T>) &&
             (!std::is_same_v<std::decay_t<U>, std::nullptr_t>) && (!std::is_same_v<std::decay_t<U>, Nullable>)
  Nullable(U&& value) : set_(true), value_(T(std::forward<U>(value))) {}

  // Set either way: null when the optional is empty.
  static Nullable orNull(std::optional<T> value) {
    Nullable result(nullptr);
    result.value_ = std::move(value);
    return result;
  }
  // Unset when the optional is empty.
  static Nullable orUnset(std::optional<T> value) { return value ? Nullable(std::move(*value)) : Nullable(); }

  bool isSet() const { return set_; }
  bool isNull() const { return set_ && !value_; }
  // The value; none while unset or null.
  const std::optional<T>& value() const { return value_; }

  bool operator==(const Nullable&) const = default;

 private:
  bool set_ = false;
  std::optional<T> value_;
};

}  // namespace marovane::ui
