#include "webrtc/io_runtime.h"

#include <exception>
#include <memory>
#include <thread>
#include <vector>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>

#include "log/log.h"
#include "webrtc/log_target.h"
#include "webrtc/thread_name.h"

namespace vqx::webrtc {
namespace {

constexpr int kWorkers = 2;

// The runtime lives as long as the process: tasks may still be closing peers at exit, so it is
// never destroyed and its threads are never joined. The static pointer keeps it reachable, so
// that it is never taken for a leak.
struct Runtime {
  asio::io_context context{kWorkers};
  asio::executor_work_guard<asio::io_context::executor_type> work{context.get_executor()};
};

std::optional<asio::any_io_executor> build_runtime() {
  try {
    static Runtime* const runtime = new Runtime();
    for (int i = 0; i < kWorkers; ++i) {
      std::thread([] {
        name_current_thread("webrtc-io");
        runtime->context.run();
      }).detach();
    }
    return asio::any_io_executor(runtime->context.get_executor());
  } catch (const std::exception& error) {
    VQX_ERROR(webrtc_log(), "failed to build the WebRTC I/O runtime: {}", error.what());
    return std::nullopt;
  }
}

}  // namespace

std::optional<asio::any_io_executor> webrtc_io_runtime() {
  static const std::optional<asio::any_io_executor> runtime = build_runtime();
  return runtime;
}

}  // namespace vqx::webrtc
