#pragma once

#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace vqx {

// A value or the error that kept it from being made. Every layer that can fail returns one of
// these instead of throwing, so a failure is an ordinary branch for the caller, and nothing
// throws across a C boundary or into an event loop.
//
// Both constructors are implicit when the value and error types differ, so `return value;`
// and `return error;` read naturally; `Result::failure` names the error side explicitly.
template <class T, class E>
class [[nodiscard]] Result {
 public:
  using value_type = T;
  using error_type = E;

  template <class V = T>
    requires(!std::is_same_v<std::remove_cvref_t<V>, Result> && std::is_constructible_v<T, V &&> &&
             !std::is_constructible_v<E, V &&>)
  Result(V&& value) : state_(std::in_place_index<0>, std::forward<V>(value)) {}  // NOLINT: implicit
  // The unused second parameter keeps the two templates apart for clang 14, which takes them
  // for redeclarations when T and E are the same type (then neither is viable anyway).
  template <class V = E, int = 0>
    requires(!std::is_same_v<std::remove_cvref_t<V>, Result> && std::is_constructible_v<E, V &&> &&
             !std::is_constructible_v<T, V &&>)
  Result(V&& error) : state_(std::in_place_index<1>, std::forward<V>(error)) {}  // NOLINT: implicit

  static Result success(T value) { return Result(std::in_place_index<0>, std::move(value)); }
  static Result failure(E error) { return Result(std::in_place_index<1>, std::move(error)); }

  bool ok() const { return state_.index() == 0; }
  bool has_value() const { return ok(); }
  explicit operator bool() const { return ok(); }

  T& value() & { return std::get<0>(state_); }
  const T& value() const& { return std::get<0>(state_); }
  T&& value() && { return std::get<0>(std::move(state_)); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T&& operator*() && { return std::move(*this).value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

  template <class U>
  T value_or(U&& fallback) const& {
    return ok() ? value() : static_cast<T>(std::forward<U>(fallback));
  }
  template <class U>
  T value_or(U&& fallback) && {
    return ok() ? std::move(*this).value() : static_cast<T>(std::forward<U>(fallback));
  }

  const E& error() const& { return std::get<1>(state_); }
  E&& error() && { return std::get<1>(std::move(state_)); }

 private:
  template <std::size_t I, class V>
  Result(std::in_place_index_t<I> index, V&& v) : state_(index, std::forward<V>(v)) {}

  std::variant<T, E> state_;
};

// Success or an error.
template <class E>
class [[nodiscard]] Result<void, E> {
 public:
  using value_type = void;
  using error_type = E;

  Result() = default;
  template <class V = E>
    requires(!std::is_same_v<std::remove_cvref_t<V>, Result> && std::is_constructible_v<E, V &&>)
  Result(V&& error) : error_(std::forward<V>(error)) {}  // NOLINT: implicit

  static Result success() { return Result(); }
  static Result failure(E error) { return Result(std::move(error)); }

  bool ok() const { return !error_.has_value(); }
  bool has_value() const { return ok(); }
  explicit operator bool() const { return ok(); }
  const E& error() const& { return *error_; }
  E&& error() && { return std::move(*error_); }

 private:
  std::optional<E> error_;
};

// An error that becomes a failed Result of any value type with that error type: `return
// vqx::failure(text);` reads the same everywhere, also where the value could be made from the
// error too (an aggregate whose first member is a string, or the same type), which makes the
// implicit constructors step aside.
template <class E>
struct Failure {
  E error;
  template <class T>
  operator Result<T, E>() && {  // NOLINT: implicit by design
    return Result<T, E>::failure(std::move(error));
  }
};

template <class E>
Failure<E> failure(E error) {
  return Failure<E>{std::move(error)};
}
inline Failure<std::string> failure(const char* error) { return Failure<std::string>{error}; }

}  // namespace vqx
