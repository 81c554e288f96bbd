#include "ipc/channel/blocking_pool.h"

#include <exception>

namespace marovane::ipc {

asio::thread_pool& blocking_pool() {
  static asio::thread_pool pool(4);
  return pool;
}

asio::awaitable<std::optional<std::string>> run_on_blocking_pool(std::function<void()> job, std::string what) {
  try {
    auto on_pool = [job = std::move(job)]() -> asio::awaitable<void> {
      job();
      co_return;
    };
    co_await asio::co_spawn(blocking_pool(), std::move(on_pool), asio::use_awaitable);
    co_return std::nullopt;
  } catch (const std::exception& error) {
    co_return what + " task failed: " + error.what();
  } catch (...) {
    co_return what + " task failed";
  }
}

}  // namespace marovane::ipc
