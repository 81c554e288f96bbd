#include "base/guarded_call.h"

#include <stdexcept>

#include "log/log.h"

namespace marovane::ui {

void logGuardedFailure(std::string_view name, const std::exception_ptr& error) noexcept {
  try {
    std::string what = "unknown error";
    try {
      if (error) std::rethrow_exception(error);
    } catch (const std::exception& e) {
      what = e.what();
    } catch (...) {
    }
    vqx::log::get("App::guard")->error("{}: {}", name, what);
  } catch (...) {
    // Logging itself failed (no memory): there is nowhere left to report it.
  }
}

}  // namespace marovane::ui
