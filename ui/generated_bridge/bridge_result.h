#pragma once

#include <exception>
#include <string>
#include <string_view>
#include <utility>

#include <qcoro/qcorotask.h>

#include "base/result.h"
#include "generated_bridge/bridge_errors.h"

namespace marovane::bridge {

// What a synchronous operation returns: its value, or the BridgeError ("EXECUTE_SYNC" when the
// core answered not ok, "EXECUTE_SYNC_ABORT" for anything else that failed) naming the operation.
template <typename T>
using BridgeResult = vqx::Result<T, BridgeError>;

// Logs a failed call as "<operation>: <code>: <message>" (no details: they hold a stack).
void logBridgeFailure(const BridgeError& error);
// Logs any failure of an asynchronous call as "<what>: <error text>".
void logBridgeFailure(std::string_view what, const std::exception_ptr& error);

// The value of a synchronous call, or `fallback` when it failed; the failure is logged.
template <typename T, typename U>
T valueOrLog(BridgeResult<T> result, U&& fallback) {
  if (result) return std::move(result).value();
  logBridgeFailure(result.error());
  return static_cast<T>(std::forward<U>(fallback));
}

// True when a synchronous call succeeded, for a call whose value does not matter; a failure is
// logged.
template <typename T>
bool logIfFailed(const BridgeResult<T>& result) {
  if (!result) logBridgeFailure(result.error());
  return result.ok();
}

// The value of an asynchronous call, or `fallback` when its task failed; the failure is logged
// under `what` (the operation's name).
template <typename T>
QCoro::Task<T> awaitOrLog(QCoro::Task<T> task, T fallback, std::string what) {
  try {
    co_return co_await std::move(task);
  } catch (...) {
    logBridgeFailure(what, std::current_exception());
  }
  co_return fallback;
}

// True when an asynchronous call without a value completed; a failure is logged under `what`.
QCoro::Task<bool> awaitOrLog(QCoro::Task<void> task, std::string what);

// Lets an asynchronous call run on without waiting for it; a failure is logged under `what`
// instead of being lost with the dropped task.
template <typename T>
void runLogged(QCoro::Task<T> task, std::string what) {
  [](QCoro::Task<T> call, std::string name) -> QCoro::Task<void> {
    try {
      co_await std::move(call);
    } catch (...) {
      logBridgeFailure(name, std::current_exception());
    }
  }(std::move(task), std::move(what));
}

}  // namespace marovane::bridge
