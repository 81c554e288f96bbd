#pragma once

#include <memory>
#include <utility>

#include <boost/asio/associated_executor.hpp>
#include <boost/asio/post.hpp>

namespace vqx::webrtc {

// The completion handler of one suspended coroutine, kept by whoever will resume it. Resuming
// posts the handler to the executor the coroutine runs on, so any thread may resume it (a
// GStreamer thread, a worker of another runtime) without running coroutine code itself.
template <class... Args>
class Completion {
 public:
  Completion() = default;
  template <class Handler>
  explicit Completion(Handler handler) : impl_(std::make_unique<Impl<Handler>>(std::move(handler))) {}

  explicit operator bool() const { return impl_ != nullptr; }

  // Resumes the coroutine with `args`; a second call does nothing.
  void post(Args... args) {
    if (auto impl = std::move(impl_)) impl->post(std::move(args)...);
  }

 private:
  struct Base {
    virtual ~Base() = default;
    virtual void post(Args... args) = 0;
  };
  template <class Handler>
  struct Impl final : Base {
    explicit Impl(Handler h) : handler(std::move(h)) {}
    void post(Args... args) override {
      auto executor = boost::asio::get_associated_executor(handler);
      boost::asio::post(executor, [handler = std::move(handler), ... args = std::move(args)]() mutable {
        std::move(handler)(std::move(args)...);
      });
    }
    Handler handler;
  };
  std::unique_ptr<Base> impl_;
};

}  // namespace vqx::webrtc
