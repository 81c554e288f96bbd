#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>

#include "generated_bridge/port_value.h"

namespace marovane::bridge {

class BridgeRuntime;

// What a listener of a stream is told, always on the window's UI thread. onPayload decodes and
// hands on one item and returns the decoding error, if any. After onError the stream is over and
// onDone follows; a normal end calls onDone alone. Callbacks must not throw.
struct StreamListener {
  std::function<std::exception_ptr(const PortValue& payload)> onPayload;
  std::function<void(const std::exception_ptr& error)> onError;
  std::function<void()> onDone;
};

namespace detail {

struct StreamState {
  BridgeRuntime* runtime = nullptr;
  std::int64_t port = 0;
  std::string portName;
  bool open = false;       // the port is open and the stream has not ended
  bool cancelled = false;  // the listener cancelled: nothing more is told
  StreamListener listener;
};

}  // namespace detail

// The handle of a listened stream. cancel() (or dropping the handle) closes the stream's reply
// port; nothing is sent to the core and no callback runs afterwards. A handle whose stream has
// ended, or whose window's bridge is gone, does nothing.
class StreamSubscription {
 public:
  StreamSubscription() = default;
  explicit StreamSubscription(std::weak_ptr<detail::StreamState> state) : state_(std::move(state)) {}
  StreamSubscription(StreamSubscription&&) noexcept = default;
  StreamSubscription& operator=(StreamSubscription&& other) noexcept;
  StreamSubscription(const StreamSubscription&) = delete;
  StreamSubscription& operator=(const StreamSubscription&) = delete;
  ~StreamSubscription() { cancel(); }

  void cancel();
  // True while the stream's port is open.
  bool isActive() const;
  // The debugging name of the stream's reply port ("" once the stream is over).
  std::string portName() const;

 private:
  std::weak_ptr<detail::StreamState> state_;
};

}  // namespace marovane::bridge
