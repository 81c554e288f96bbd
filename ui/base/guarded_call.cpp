#include "base/guarded_call.h"


#include "log/log.h"

namespace marovane::ui {

std::string exceptionText(const std::exception_ptr& error) {
  if (!error) return {};
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown error";
  }
}

void logGuardedFailure(std::string_view name, const std::exception_ptr& error) noexcept {
  try {
    vqx::log::get("App::guard")->error("{}: {}", name, error ? exceptionText(error) : std::string("unknown error"));
  } catch (...) {
    // Logging itself failed (no memory): there is nowhere left to report it.
  }
}

}  // namespace marovane::ui
