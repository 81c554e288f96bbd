#pragma once

#include <optional>
#include <stdexcept>
#include <utility>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>

#include "stream/asio.h"

namespace marovane::common {

// Runs `task` to its end on a single-threaded scheduler of its own, for a thread of the daemon
// that has none. Throws when the task ended by an exception.
template <class T>
T run_on_own_scheduler(boost::asio::awaitable<T> task) {
  boost::asio::io_context io(1);
  std::optional<T> result;
  boost::asio::co_spawn(
      io, [&]() -> boost::asio::awaitable<void> { result.emplace(co_await std::move(task)); },
      [](std::exception_ptr) {});
  io.run();
  if (!result) throw std::runtime_error("the task ended abnormally");
  return std::move(*result);
}

inline void run_on_own_scheduler(boost::asio::awaitable<void> task) {
  boost::asio::io_context io(1);
  bool finished = false;
  boost::asio::co_spawn(
      io, [&]() -> boost::asio::awaitable<void> {
        co_await std::move(task);
        finished = true;
      },
      [](std::exception_ptr) {});
  io.run();
  if (!finished) throw std::runtime_error("the task ended abnormally");
}

}  // namespace marovane::common
