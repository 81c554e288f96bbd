#pragma once

#include <memory>
#include <optional>

#include "webrtc/asio.h"
#include "stream/deadline.h"
#include "webrtc/async/cancel_signal.h"

namespace vqx::webrtc {

// Fires a cancel signal when a deadline passes, unless it is destroyed first. With no deadline
// it never fires.
class DeadlineTimer {
 public:
  DeadlineTimer(const asio::any_io_executor& executor, std::optional<stream::Deadline> deadline,
                std::shared_ptr<CancelSignal> signal)
      : timer_(executor) {
    if (!deadline) return;
    timer_.expires_at(*deadline);
    timer_.async_wait([signal = std::move(signal)](const boost::system::error_code& error) {
      if (!error) signal->cancel();
    });
  }
  ~DeadlineTimer() { timer_.cancel(); }
  DeadlineTimer(const DeadlineTimer&) = delete;
  DeadlineTimer& operator=(const DeadlineTimer&) = delete;

 private:
  asio::steady_timer timer_;
};

}  // namespace vqx::webrtc
