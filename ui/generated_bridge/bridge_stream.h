#pragma once

#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>
#include <utility>

#include "generated_bridge/bridge_runtime.h"

namespace marovane::bridge {

// The result of a stream operation. Nothing reaches the core until listen(): only then are the
// arguments converted, the stream's reply port opened and the core called. A stream is listened
// to at most once and must not outlive its window's bridge.
//
//   subscription_ = impl.sessionStart(id, peer).listen(
//       [this](EventToUI item) { ... },             // each item, in order, on the UI thread
//       [this](const std::exception_ptr& e) { ... },  // the error that ends the stream
//       [this] { ... });                               // the end (after an error, too)
//
// Keep the returned StreamSubscription: dropping it cancels the stream.
template <typename T>
class BridgeStream {
 public:
  using NativeCall = std::function<void(std::int64_t port)>;

  BridgeStream(BridgeRuntime& runtime, BridgeTask<T, NativeCall> task)
      : runtime_(&runtime), meta_(&task.meta), decode_(task.decode), call_(std::move(task.call)) {}
  BridgeStream(BridgeStream&&) noexcept = default;
  BridgeStream& operator=(BridgeStream&&) noexcept = default;

  [[nodiscard]] StreamSubscription listen(std::function<void(T item)> onData,
                                          std::function<void(const std::exception_ptr& error)> onError = {},
                                          std::function<void()> onDone = {}) {
    if (listened_) throw std::logic_error("Stream has already been listened to");
    listened_ = true;
    StreamListener listener;
    listener.onPayload = [decode = decode_, onData = std::move(onData)](const PortValue& payload) -> std::exception_ptr {
      std::optional<T> item;
      try {
        item.emplace(decode(payload));
      } catch (...) {
        return std::current_exception();
      }
      if (onData) onData(std::move(*item));
      return nullptr;
    };
    listener.onError = std::move(onError);
    listener.onDone = std::move(onDone);
    return runtime_->listenStream(*meta_, std::move(call_), std::move(listener));
  }

 private:
  BridgeRuntime* runtime_;
  const BridgeTaskMeta* meta_;
  Decoder<T> decode_;
  NativeCall call_;
  bool listened_ = false;
};

}  // namespace marovane::bridge
