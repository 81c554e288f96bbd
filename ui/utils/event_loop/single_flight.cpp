#include "utils/event_loop/single_flight.h"

#include <exception>

namespace marovane::ui {

QCoro::Task<void> SingleFlight::run(std::function<QCoro::Task<void>()> round) {
  if (*busy_) co_return;
  // A copy: the flight's owner may be gone when the round returns.
  std::shared_ptr<bool> busy = busy_;
  *busy = true;
  std::exception_ptr failure;
  try {
    co_await round();
  } catch (...) {
    failure = std::current_exception();
  }
  *busy = false;
  if (failure) std::rethrow_exception(failure);
}

}  // namespace marovane::ui
