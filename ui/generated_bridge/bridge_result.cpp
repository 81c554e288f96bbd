#include "generated_bridge/bridge_result.h"

#include "log/log.h"

namespace marovane::bridge {

namespace {

auto logger() { return vqx::log::get("App::bridge"); }

}  // namespace

void logBridgeFailure(const BridgeError& error) {
  const std::string& operation = error.operation();
  logger()->warn("{}: {}: {}", operation.empty() ? std::string_view("bridge call") : std::string_view(operation),
                 error.code(), error.message());
}

void logBridgeFailure(std::string_view what, const std::exception_ptr& error) {
  logger()->warn("{}: {}", what, errorText(error));
}

QCoro::Task<bool> awaitOrLog(QCoro::Task<void> task, std::string what) {
  try {
    co_await std::move(task);
    co_return true;
  } catch (...) {
    logBridgeFailure(what, std::current_exception());
  }
  co_return false;
}

}  // namespace marovane::bridge
