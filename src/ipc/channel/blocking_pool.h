#pragma once

#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>

#include "stream/asio.h"

#include <boost/asio/thread_pool.hpp>

#include "base/result.h"

namespace marovane::ipc {

namespace asio = boost::asio;

// The threads that file work of IPC requests runs on, so that the connection tasks never block
// the runtime's thread; created on first use.
asio::thread_pool& blocking_pool();

// Runs `job` on the blocking pool and resumes the caller on its own executor with the job's
// result, or with a text describing the failed task when the job threw.
template <typename T>
asio::awaitable<vqx::Result<T, std::string>> run_blocking(std::function<T()> job, std::string what) {
  using Outcome = vqx::Result<T, std::string>;
  try {
    // Wrapped so that results without a default value can travel back.
    auto on_pool = [job = std::move(job)]() -> asio::awaitable<std::optional<T>> { co_return job(); };
    std::optional<T> value = co_await asio::co_spawn(blocking_pool(), std::move(on_pool), asio::use_awaitable);
    co_return Outcome(std::move(*value));
  } catch (const std::exception& error) {
    co_return Outcome::failure(what + " task failed: " + error.what());
  } catch (...) {
    co_return Outcome::failure(what + " task failed");
  }
}

}  // namespace marovane::ipc
