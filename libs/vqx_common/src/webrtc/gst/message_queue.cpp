#include "webrtc/gst/message_queue.h"

#include <utility>

namespace vqx::webrtc::gst {

MessageQueue::Pushed MessageQueue::push(Bytes message) {
  const std::size_t size = g_bytes_get_size(message.get());
  std::lock_guard lock(mutex_);
  if (ended_ || failure_) return Pushed::Dropped;
  if (size > limit_ - queued_bytes_) {
    failure_ = unread_limit_reason(limit_);
    messages_.clear();
    queued_bytes_ = 0;
    reader_.wake_all();
    return Pushed::OverLimit;
  }
  queued_bytes_ += size;
  messages_.push_back(std::move(message));
  reader_.wake_all();
  return Pushed::Queued;
}

void MessageQueue::end() {
  std::lock_guard lock(mutex_);
  ended_ = true;
  reader_.wake_all();
}

void MessageQueue::fail(std::string reason) {
  std::lock_guard lock(mutex_);
  if (!failure_) failure_ = std::move(reason);
  messages_.clear();
  queued_bytes_ = 0;
  reader_.wake_all();
}

asio::awaitable<MessageQueue::Received> MessageQueue::receive(std::shared_ptr<CancelSignal> cancel) {
  Received received = Cancelled{};
  const bool done = co_await wait_until(mutex_, reader_, std::move(cancel), [&] {
    if (failure_) {
      received = Failed{*failure_};
      return true;
    }
    if (!messages_.empty()) {
      queued_bytes_ -= g_bytes_get_size(messages_.front().get());
      received = std::move(messages_.front());
      messages_.pop_front();
      return true;
    }
    if (ended_) {
      received = Ended{};
      return true;
    }
    return false;
  });
  if (!done) co_return Cancelled{};
  co_return std::move(received);
}

std::size_t MessageQueue::queued_bytes() const {
  std::lock_guard lock(mutex_);
  return queued_bytes_;
}

bool MessageQueue::failed() const {
  std::lock_guard lock(mutex_);
  return failure_.has_value();
}

std::string unread_limit_reason(std::size_t limit) {
  return "the peer sent more than " + std::to_string(limit) + " bytes that were left unread";
}

}  // namespace vqx::webrtc::gst
