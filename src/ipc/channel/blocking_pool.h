#pragma once

#include <functional>
#include <optional>
#include <string>

#include "stream/asio.h"

#include <boost/asio/thread_pool.hpp>

#include "base/result.h"

namespace marovane::ipc {

namespace asio = boost::asio;

// The threads that file work of IPC requests runs on, so that the connection tasks never block
// the runtime's thread; created on first use.
asio::thread_pool& blocking_pool();

// Runs `job` on the blocking pool and resumes the caller on its own executor; the text
// describing the failed task when the job threw. Compiled once in blocking_pool.cpp: the hop to
// the pool and back is the bulk of any file that spawns work there.
asio::awaitable<std::optional<std::string>> run_on_blocking_pool(std::function<void()> job, std::string what);

// The same with the job's result.
template <typename T>
asio::awaitable<vqx::Result<T, std::string>> run_blocking(std::function<T()> job, std::string what) {
  using Outcome = vqx::Result<T, std::string>;
  // Kept here, so that results without a default value can travel back.
  std::optional<T> value;
  // Built apart from the co_await: temporaries inside a co_await expression are not safe with
  // every compiler we build with.
  std::function<void()> fill = [&value, job = std::move(job)] { value.emplace(job()); };
  auto failure = co_await run_on_blocking_pool(std::move(fill), std::move(what));
  if (failure) co_return Outcome::failure(std::move(*failure));
  co_return Outcome(std::move(*value));
}

}  // namespace marovane::ipc
