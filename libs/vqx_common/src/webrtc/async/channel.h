#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <utility>
#include <variant>

#include "webrtc/async/wait_list.h"

namespace vqx::webrtc {

// An unbounded first-in-first-out channel from any number of senders to one receiving
// coroutine. It ends for the receiver, after the items already sent, once every sender is gone.
template <class T>
class Channel {
 public:
  struct Ended {};
  struct Cancelled {};
  using Received = std::variant<T, Ended, Cancelled>;

  // A sending handle; copies count as further senders.
  class Sender {
   public:
    explicit Sender(std::shared_ptr<Channel> channel) : channel_(std::move(channel)) { channel_->add_sender(); }
    Sender(const Sender& other) : channel_(other.channel_) { channel_->add_sender(); }
    Sender(Sender&&) noexcept = default;
    Sender& operator=(const Sender&) = delete;
    Sender& operator=(Sender&&) = delete;
    ~Sender() {
      if (channel_) channel_->drop_sender();
    }
    void send(T item) const { channel_->push(std::move(item)); }

   private:
    std::shared_ptr<Channel> channel_;
  };

  // The next item; Ended when none will come; Cancelled when `cancel` fired first (no item
  // is taken then).
  asio::awaitable<Received> receive(std::shared_ptr<CancelSignal> cancel = nullptr) {
    std::optional<T> item;
    const bool done = co_await wait_until(mutex_, waiters_, std::move(cancel), [&] {
      if (!items_.empty()) {
        item.emplace(std::move(items_.front()));
        items_.pop_front();
        return true;
      }
      return senders_ == 0;
    });
    if (!done) co_return Cancelled{};
    if (item) co_return std::move(*item);
    co_return Ended{};
  }

 private:
  void push(T item) {
    std::lock_guard lock(mutex_);
    items_.push_back(std::move(item));
    waiters_.wake_one();
  }
  void add_sender() {
    std::lock_guard lock(mutex_);
    ++senders_;
  }
  void drop_sender() {
    std::lock_guard lock(mutex_);
    if (--senders_ == 0) waiters_.wake_all();
  }

  std::mutex mutex_;
  std::deque<T> items_;
  std::size_t senders_ = 0;
  WaitList waiters_;
};

}  // namespace vqx::webrtc
