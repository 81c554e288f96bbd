#pragma once

// Boost.Asio with C++20 coroutines, for the transports. Include this rather than the Boost
// headers directly: this Boost's awaitable.hpp uses std::exchange without including <utility>.
#include <utility>

#include <boost/asio/awaitable.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

#include "stream/io_error.h"

namespace vqx::stream {

namespace asio = boost::asio;

// An error of Boost.Asio or the operating system in this layer's terms.
inline IoError io_error_from(const boost::system::error_code& code) {
  if (code.category() == boost::system::system_category() || code.category() == boost::system::generic_category()) {
    return IoError::from_code(std::error_code(code.value(), std::system_category()));
  }
  return {IoErrorKind::Other, code.message()};
}

}  // namespace vqx::stream
