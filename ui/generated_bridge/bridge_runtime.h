#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include <qcoro/qcorotask.h>

#include "generated_bridge/abi/marovane_abi.h"
#include "generated_bridge/bridge_result.h"
#include "generated_bridge/bridge_task.h"
#include "generated_bridge/marovane_wire.h"
#include "generated_bridge/port_registry.h"
#include "generated_bridge/stream_subscription.h"
#include "generated_bridge/task_frame.h"
#include "generated_bridge/window_bridge_slot.h"

namespace marovane::bridge {

// The fixed start of a stream port's debugging name: prefix + operation name + "_" + counter.
inline constexpr const char* kStreamPortPrefix = "MarovaneStream_";

namespace detail {

// The one-shot reply port of an asynchronous call, seen from the awaiting coroutine.
class ReplySlot {
 public:
  // `operation` names the call in a BridgeError that the reply carries.
  explicit ReplySlot(std::string_view operation) : operation_(operation) {}
  void complete(PortDelivery delivery);
  bool ready() const { return delivery_.has_value(); }
  void wait(TaskFrame waiter) { waiter_ = waiter; }
  // The runtime goes before the reply came: the waiting coroutine is released, never resumed,
  // and with it the coroutines that await it up to a call that nothing awaits.
  void abandon();
  // The payload of a [0, payload] reply; throws the error that any other reply stands for.
  PortValue takePayload();

 private:
  std::string_view operation_;
  std::optional<PortDelivery> delivery_;
  std::optional<TaskFrame> waiter_;
};

}  // namespace detail

// Asks for a runtime without a core library behind it (a window whose bridge could not be
// built): it binds nothing and takes no window slot, and every call fails cleanly with
// kNoCoreLibrary: a synchronous one returns an "EXECUTE_SYNC" BridgeError, an asynchronous
// one's task fails with that error, and a stream ends with it through the event loop.
struct OfflineBridge {};

// Runs the three call forms of one window's bridge. Built once per window (see
// WindowBridgeSlot) on the window's UI thread; every form and every port handler runs on that
// thread, while the core may post from any thread. Must outlive the streams it made; a task
// still waiting for its reply when the runtime goes never completes, and its coroutine is
// released (TaskFrame) rather than resumed.
class BridgeRuntime {
 public:
  using NativeCall = FunctionRef<void(std::int64_t port)>;
  using SyncCall = FunctionRef<WireSyncReturn()>;

  // Stores the post function in the core through store_post_cobject. Throws when the slot
  // already holds a runtime or the export is missing.
  BridgeRuntime(WindowBridgeSlot& slot, MarovaneWire wire);
  explicit BridgeRuntime(OfflineBridge);
  virtual ~BridgeRuntime();
  BridgeRuntime(const BridgeRuntime&) = delete;
  BridgeRuntime& operator=(const BridgeRuntime&) = delete;

  MarovaneWire& wire() { return wire_; }
  bool isOffline() const { return slot_ == nullptr; }

  // Asynchronous form: opens a one-shot reply port and makes the native call at once; the task
  // completes on the UI thread with the decoded payload or fails with the reply's error. It
  // stays pending until a reply comes. A call that cannot be made (a missing export, an
  // argument the core cannot take) fails the task at once: nothing is thrown to the caller.
  // The two forms are defined in bridge_forms.h and instantiated once per result type, so
  // that the operation methods stay small.
  template <typename T>
  QCoro::Task<T> executeAsync(BridgeTask<T> task);

  // Synchronous form: makes the call, converts and frees the WireSyncReturn exactly once and
  // decodes the payload. Never throws: a failure is returned as a BridgeError naming the
  // operation, "EXECUTE_SYNC" when the core answers not ok, "EXECUTE_SYNC_ABORT" for anything
  // else that fails.
  template <typename T>
  BridgeResult<T> executeSync(BridgeSyncTask<T> task);

  // Stream form, on the first listen (BridgeStream::listen): opens the stream's reply port, named
  // after the operation with the window's counter for it, and makes the native call with the port.
  StreamSubscription listenStream(const BridgeTaskMeta& meta, std::function<void(std::int64_t port)> call,
                                  StreamListener listener);

  // The debugging name of an open reply port ("" for one-shot ports); nullopt when not open.
  std::optional<std::string> portName(std::int64_t port) const;
  std::size_t openPortCount() const { return ports_.size(); }

 private:
  friend class StreamSubscription;  // closes its stream's port when cancelled

  void closePort(std::int64_t port);
  std::shared_ptr<detail::ReplySlot> startAsync(const BridgeTaskMeta& meta, NativeCall call);
  BridgeResult<void> runSync(const BridgeTaskMeta& meta, SyncCall call, FunctionRef<void(const PortValue&)> decode);
  BridgeError offlineError(const BridgeTaskMeta& meta) const;

  using PortHandler = std::function<void(std::int64_t port, PortDelivery delivery)>;
  struct OpenPort {
    std::string name;
    PortHandler handler;
    std::shared_ptr<detail::ReplySlot> reply;  // set for the one-shot port of an asynchronous call
  };

  std::int64_t openPort(std::string name, PortHandler handler, std::shared_ptr<detail::ReplySlot> reply = {});
  void dispatch(std::int64_t port, PortDelivery delivery);
  void onStreamMessage(const std::shared_ptr<detail::StreamState>& state, PortDelivery delivery);
  void endStream(detail::StreamState& state, const std::exception_ptr& error);
  void freeSyncReturn(WireSyncReturn record);

  WindowBridgeSlot* slot_;  // null for an offline runtime
  MarovaneWire wire_;
  std::unique_ptr<PortReceiver> receiver_;
  std::unordered_map<std::int64_t, OpenPort> ports_;
  std::unordered_map<std::string, int> streamCounters_;
};

}  // namespace marovane::bridge
