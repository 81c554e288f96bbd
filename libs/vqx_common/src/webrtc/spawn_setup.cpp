#include "webrtc/spawn_setup.h"

#include <exception>
#include <memory>
#include <mutex>
#include <utility>

#include "webrtc/async/wait_list.h"
#include "webrtc/setup.h"

namespace vqx::webrtc {
namespace {

using stream::IoError;
using stream::IoErrorKind;
using SetupResult = Result<WebRtcHandoff, IoError>;

IoError other(std::string message) { return {IoErrorKind::Other, std::move(message)}; }

// What the task leaves for the caller. Owned by both: a caller that goes first leaves the
// result to be released here, with its handoff still full.
struct Outcome {
  std::mutex mutex;
  WaitList waiters;
  bool done = false;
  std::optional<SetupResult> result;
  std::string failure;  // why the task ended without a result

  void finish(std::optional<SetupResult> value, std::string why) {
    std::lock_guard lock(mutex);
    if (done) return;
    done = true;
    result = std::move(value);
    failure = std::move(why);
    waiters.wake_all();
  }
};

// Reports a task that is destroyed before it finished (its runtime stopped) as cancelled.
struct FinishOnExit {
  std::shared_ptr<Outcome> outcome;
  ~FinishOnExit() { outcome->finish(std::nullopt, "task was cancelled"); }
};

std::string failure_text(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& thrown) {
    return std::string("task panicked: ") + thrown.what();
  } catch (...) {
    return "task panicked";
  }
}

}  // namespace

asio::awaitable<Result<WebRtcStream, IoError>> spawn_webrtc_setup_on(std::optional<asio::any_io_executor> runtime,
                                                                     SetupTask task) {
  if (!runtime) co_return other("WebRTC I/O runtime unavailable");
  auto outcome = std::make_shared<Outcome>();
  asio::co_spawn(
      *runtime,
      [outcome, task = std::move(task)]() -> asio::awaitable<void> {
        FinishOnExit guard{outcome};
        try {
          auto result = co_await task();
          outcome->finish(std::move(result), {});
        } catch (...) {
          outcome->finish(std::nullopt, failure_text(std::current_exception()));
        }
      },
      asio::detached);
  co_await wait_until(outcome->mutex, outcome->waiters, nullptr, [&outcome] { return outcome->done; });

  std::optional<SetupResult> result;
  std::string failure;
  {
    std::lock_guard lock(outcome->mutex);
    result = std::move(outcome->result);
    failure = std::move(outcome->failure);
  }
  if (!result) co_return other("WebRTC setup task failed: " + failure);
  if (!*result) co_return std::move(*result).error();
  auto stream = result->value().take();
  if (!stream) co_return other("WebRTC setup handoff was empty");
  stream->record()->claimed.store(true);
  stream->record()->release_handle();
  co_return std::move(*stream);
}

asio::awaitable<Result<WebRtcStream, IoError>> spawn_webrtc_setup(std::string endpoint, std::uint64_t timeout_ms,
                                                                  bool relay_only) {
  auto services = default_webrtc_services();
  // Named, not a temporary of the awaited call: this compiler destroys such temporaries twice.
  SetupTask task = [services, endpoint = std::move(endpoint), timeout_ms, relay_only]() {
    return start_webrtc_stream(services, endpoint, timeout_ms, relay_only);
  };
  co_return co_await spawn_webrtc_setup_on(services->io, std::move(task));
}

}  // namespace vqx::webrtc
