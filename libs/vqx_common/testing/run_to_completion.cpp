#include "vqx_common/testing/run_to_completion.h"

#include <chrono>
#include <exception>
#include <stdexcept>

#include <boost/asio/post.hpp>

namespace vqx::tcp::testing {

void run_to_completion(asio::io_context& io, asio::awaitable<void> test) {
  bool finished = false;
  std::exception_ptr thrown;
  asio::co_spawn(io, std::move(test), [&](std::exception_ptr error) {
    finished = true;
    thrown = error;
    io.stop();
  });
  asio::steady_timer watchdog(io, std::chrono::seconds(30));
  watchdog.async_wait([&](const boost::system::error_code& error) {
    if (!error) io.stop();
  });
  io.restart();  // a context stopped by an earlier run can run again
  io.run();
  if (thrown) std::rethrow_exception(thrown);
  if (!finished) throw std::runtime_error("loopback test did not finish in time");
}

}  // namespace vqx::tcp::testing

namespace vqx::tcp::testing {

asio::awaitable<void> yield() {
  auto executor = co_await asio::this_coro::executor;
  co_await asio::post(executor, asio::use_awaitable);
}

}  // namespace vqx::tcp::testing
