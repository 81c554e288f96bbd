#pragma once

#include <stdexcept>
#include <string>
#include <utility>

#include <boost/asio/io_context.hpp>

#include "stream/asio.h"
#include "stream/io_result.h"

namespace vqx::tcp::testing {

namespace asio = boost::asio;

// Runs `test` on `io` until it finishes, then rethrows whatever it threw; `io` may have run before. Servers and sessions
// still pending on `io` stay there. A test that has not finished after 30 s fails instead of
// hanging the suite.
void run_to_completion(asio::io_context& io, asio::awaitable<void> test);

// The value, or an exception carrying the error's message: lets a test coroutine stop at the
// first failed step (test assertions cannot return from a coroutine).
template <class T>
T value_or_throw(stream::IoResult<T> result) {
  if (!result.ok()) throw std::runtime_error(result.error().message());
  return std::move(result).value();
}

inline void ok_or_throw(const stream::Status& status) {
  if (!status.ok()) throw std::runtime_error(status.error().message());
}

// Lets every handler that is ready run before the caller goes on.
asio::awaitable<void> yield();

}  // namespace vqx::tcp::testing
