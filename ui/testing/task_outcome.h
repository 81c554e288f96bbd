#pragma once

#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>

#include <qcoro/qcorotask.h>

#include "generated_bridge/bridge_errors.h"

namespace marovane::testing {

// What became of a task: still pending, a value, or an error.
template <typename T>
struct Outcome {
  bool done = false;
  std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> value;
  std::exception_ptr error;

  std::string errorText() const { return marovane::bridge::errorText(error); }
};

// Watches a task without a nested event loop; the outcome fills in when the task settles.
template <typename T>
std::shared_ptr<Outcome<T>> settle(QCoro::Task<T> task) {
  auto outcome = std::make_shared<Outcome<T>>();
  [](QCoro::Task<T> task, std::shared_ptr<Outcome<T>> out) -> QCoro::Task<void> {
    try {
      if constexpr (std::is_void_v<T>) {
        co_await task;
        out->value = true;
      } else {
        out->value = co_await task;
      }
    } catch (...) {
      out->error = std::current_exception();
    }
    out->done = true;
  }(std::move(task), outcome);
  return outcome;
}

}  // namespace marovane::testing
