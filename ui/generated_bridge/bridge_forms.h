#pragma once

// The definitions of the asynchronous and synchronous forms. Include only where the forms are
// instantiated for a result type (the generated marovane_forms.cpp, and tests with decoders of
// their own); everything else sees the declarations in bridge_runtime.h.

#include <exception>
#include <memory>
#include <optional>
#include <type_traits>

#include "generated_bridge/bridge_runtime.h"

namespace marovane::bridge {

namespace detail {

// Holds a plain pointer: the awaiting coroutine keeps the slot alive, and an awaiter with a
// trivial destructor keeps clear of the compiler's faults around temporaries in co_await.
struct ReplyAwaiter {
  ReplySlot* slot;
  bool await_ready() const { return slot->ready(); }
  template <typename Promise>
  void await_suspend(std::coroutine_handle<Promise> waiter) {
    slot->wait(TaskFrame(waiter));
  }
  PortValue await_resume() { return slot->takePayload(); }
};

template <typename T>
QCoro::Task<T> awaitReply(std::shared_ptr<ReplySlot> slot, Decoder<T> decode) {
  PortValue payload = co_await ReplyAwaiter{slot.get()};
  if constexpr (std::is_void_v<T>) {
    decode(payload);
  } else {
    co_return decode(payload);
  }
}

// A task that has already failed with `error` (tasks start at once, so it is done on return).
template <typename T>
QCoro::Task<T> failedTask(std::exception_ptr error) {
  if (error) std::rethrow_exception(error);
  if constexpr (std::is_void_v<T>) {
    co_return;
  } else {
    co_return T();
  }
}

}  // namespace detail

template <typename T>
QCoro::Task<T> BridgeRuntime::executeAsync(BridgeTask<T> task) {
  if (isOffline()) return detail::failedTask<T>(std::make_exception_ptr(offlineError(task.meta)));
  std::shared_ptr<detail::ReplySlot> slot;
  try {
    slot = startAsync(task.meta, task.call);
  } catch (...) {
    return detail::failedTask<T>(std::current_exception());
  }
  return detail::awaitReply<T>(std::move(slot), task.decode);
}

template <typename T>
BridgeResult<T> BridgeRuntime::executeSync(BridgeSyncTask<T> task) {
  Decoder<T> decode = task.decode;
  if constexpr (std::is_void_v<T>) {
    return runSync(task.meta, task.call, [decode](const PortValue& payload) { decode(payload); });
  } else {
    std::optional<T> result;
    BridgeResult<void> ran =
        runSync(task.meta, task.call, [&](const PortValue& payload) { result.emplace(decode(payload)); });
    if (!ran) return BridgeResult<T>::failure(std::move(ran).error());
    return BridgeResult<T>::success(std::move(*result));
  }
}

}  // namespace marovane::bridge
