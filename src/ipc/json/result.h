#pragma once

#include <type_traits>
#include <utility>
#include <variant>

#include "ipc/json/error.h"

namespace marovane::ipc::json {

// A decoded value or the reason it could not be decoded.
template <class T>
class Result {
 public:
  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}      // NOLINT: implicit
  Result(Error error) : state_(std::in_place_index<1>, std::move(error)) {}  // NOLINT: implicit

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }
  T& value() & { return std::get<0>(state_); }
  const T& value() const& { return std::get<0>(state_); }
  T&& value() && { return std::get<0>(std::move(state_)); }
  const Error& error() const { return std::get<1>(state_); }

 private:
  std::variant<T, Error> state_;
};

// Runs a decoder that throws `Error` and returns its value or its failure.
template <class Decode>
auto capture(Decode&& decode) -> Result<std::invoke_result_t<Decode>> {
  try {
    return decode();
  } catch (const Error& failure) {
    return failure;
  }
}

}  // namespace marovane::ipc::json
