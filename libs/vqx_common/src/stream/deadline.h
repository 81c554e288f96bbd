#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

#include "stream/asio.h"
#include "stream/io_result.h"

namespace vqx::stream {

using Deadline = std::chrono::steady_clock::time_point;

// The moment `milliseconds` from now on the monotonic clock; none when that lies beyond what the
// clock can count, which no caller can tell from waiting without limit.
inline std::optional<Deadline> deadline_after(std::uint64_t milliseconds) {
  const auto now = std::chrono::steady_clock::now();
  const auto room = std::chrono::duration_cast<std::chrono::milliseconds>(Deadline::max() - now).count();
  if (milliseconds >= static_cast<std::uint64_t>(room)) return std::nullopt;
  return now + std::chrono::milliseconds(milliseconds);
}

inline bool has_passed(const std::optional<Deadline>& deadline) {
  return deadline && std::chrono::steady_clock::now() >= *deadline;
}

// Runs `operation` and, when the deadline passes first, calls `cancel` to abandon it: the
// operation then fails with "deadline has elapsed". An operation that succeeds keeps its
// result even if the deadline passed meanwhile, so nothing already received is lost.
// `cancel` must abandon only the outstanding operations of the object `operation` works on,
// and both must run on the executor of the calling coroutine. Any result type whose error can
// be made from an IoError serves.
template <class R, class Cancel>
asio::awaitable<R> run_result_until(std::optional<Deadline> deadline, Cancel cancel, asio::awaitable<R> operation) {
  if (!deadline) co_return co_await std::move(operation);
  struct Watch {
    bool armed = true;
    bool fired = false;
  };
  auto watch = std::make_shared<Watch>();
  asio::steady_timer timer(co_await asio::this_coro::executor, *deadline);
  timer.async_wait([watch, cancel](const boost::system::error_code& error) mutable {
    // A timer that expired just as the operation finished must not cancel a later one.
    if (error || !watch->armed) return;
    watch->fired = true;
    cancel();
  });
  auto result = co_await std::move(operation);
  watch->armed = false;
  timer.cancel();
  if (!result.ok() && watch->fired) co_return R(IoError::deadline_elapsed());
  co_return result;
}

// run_result_until for an I/O step.
template <class T, class Cancel>
asio::awaitable<IoResult<T>> run_until(std::optional<Deadline> deadline, Cancel cancel, asio::awaitable<IoResult<T>> operation) {
  return run_result_until(deadline, std::move(cancel), std::move(operation));
}

}  // namespace vqx::stream
