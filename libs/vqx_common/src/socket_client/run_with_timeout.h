#pragma once

#include <chrono>
#include <cstdint>

#include "stream/deadline.h"

namespace vqx::socket_client {

namespace asio = boost::asio;

// The deadline `milliseconds` from now; about 30 years away when that cannot be counted.
inline stream::Deadline timeout_deadline(std::uint64_t milliseconds) {
  return stream::deadline_after(milliseconds)
      .value_or(std::chrono::steady_clock::now() + std::chrono::seconds(946'080'000));
}

// Runs `operation` until it completes or the time runs out; then `cancel` abandons it and the
// result is the time-out error, "deadline has elapsed".
template <class R, class Cancel>
asio::awaitable<R> run_with_timeout(std::uint64_t milliseconds, Cancel cancel, asio::awaitable<R> operation) {
  co_return co_await stream::run_result_until(timeout_deadline(milliseconds), std::move(cancel), std::move(operation));
}

}  // namespace vqx::socket_client
