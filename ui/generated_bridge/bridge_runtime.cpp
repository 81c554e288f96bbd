#include "generated_bridge/bridge_runtime.h"

#include <stdexcept>
#include <vector>

#include "generated_bridge/marovane_exports.h"
#include "generated_bridge/port_message_conversion.h"
#include "generated_bridge/reply_message.h"

namespace marovane::bridge {

namespace detail {

void ReplySlot::complete(PortDelivery delivery) {
  delivery_ = std::move(delivery);
  if (auto waiter = std::exchange(waiter_, std::nullopt)) waiter->handle().resume();
}

void ReplySlot::abandon() {
  if (auto waiter = std::exchange(waiter_, std::nullopt)) waiter->releaseWithWaiters();
}

PortValue ReplySlot::takePayload() {
  PortDelivery delivery = std::move(*delivery_);
  if (auto* refused = std::get_if<PortMessageError>(&delivery)) throw *refused;
  Reply reply = parseReply(std::get<PortValue>(delivery));
  if (auto* data = std::get_if<ReplyData>(&reply)) return std::move(data->payload);
  if (auto* failure = std::get_if<ReplyFailure>(&reply)) {
    failure->error.setOperation(operation_);
    throw failure->error;
  }
  throw StreamEndedError();
}

}  // namespace detail

BridgeRuntime::BridgeRuntime(WindowBridgeSlot& slot, MarovaneWire wire) : slot_(&slot), wire_(std::move(wire)) {
  if (slot_->runtime_ != nullptr) throw std::logic_error("this window already has a bridge runtime");
  receiver_ = std::make_unique<PortReceiver>(
      [this](std::int64_t port, PortDelivery delivery) { dispatch(port, std::move(delivery)); });
  wire_.fn<decltype(&::store_post_cobject)>(ExportId::store_post_cobject)(&marovane_bridge_post);
  slot_->runtime_ = this;
}

BridgeRuntime::BridgeRuntime(OfflineBridge) : slot_(nullptr), wire_(MarovaneWire::Resolver()) {
  // Only for telling a stream's listener of its end through the event loop.
  receiver_ = std::make_unique<PortReceiver>([](std::int64_t, PortDelivery) {});
}

BridgeRuntime::~BridgeRuntime() {
  std::vector<std::shared_ptr<detail::ReplySlot>> unanswered;
  for (const auto& [port, open] : ports_) {
    PortRegistry::instance().close(port);
    if (open.reply) unanswered.push_back(open.reply);
  }
  ports_.clear();
  // Calls made while the frames below are freed (from the destructors of what they held) fail
  // as on a window without a core.
  if (slot_ != nullptr) slot_->runtime_ = nullptr;
  slot_ = nullptr;
  // Their ports are closed, so no reply can come any more; the copies keep each slot alive
  // while its coroutine's frame (which holds it too) is freed.
  for (const auto& slot : unanswered) slot->abandon();
  receiver_.reset();
}

BridgeError BridgeRuntime::offlineError(const BridgeTaskMeta& meta) const {
  return std::move(BridgeError(kExecuteSync, kNoCoreLibrary).setOperation(meta.debugName));
}

std::int64_t BridgeRuntime::openPort(std::string name, PortHandler handler,
                                     std::shared_ptr<detail::ReplySlot> reply) {
  std::int64_t port = PortRegistry::instance().open(receiver_.get());
  ports_.emplace(port, OpenPort{std::move(name), std::move(handler), std::move(reply)});
  return port;
}

void BridgeRuntime::closePort(std::int64_t port) {
  PortRegistry::instance().close(port);
  ports_.erase(port);
}

std::optional<std::string> BridgeRuntime::portName(std::int64_t port) const {
  auto it = ports_.find(port);
  if (it == ports_.end()) return std::nullopt;
  return it->second.name;
}

void BridgeRuntime::dispatch(std::int64_t port, PortDelivery delivery) {
  auto it = ports_.find(port);
  if (it == ports_.end()) return;  // closed since the message was queued
  PortHandler handler = it->second.handler;  // a copy: the handler may close its own port
  handler(port, std::move(delivery));
}

std::shared_ptr<detail::ReplySlot> BridgeRuntime::startAsync(const BridgeTaskMeta& meta, NativeCall call) {
  auto slot = std::make_shared<detail::ReplySlot>(meta.debugName);
  std::int64_t port = openPort(
      {},
      [this, slot](std::int64_t port, PortDelivery delivery) {
        closePort(port);  // one message per call: whatever follows is never seen
        slot->complete(std::move(delivery));
      },
      slot);
  try {
    call(port);
  } catch (...) {
    closePort(port);
    throw;
  }
  return slot;
}

void BridgeRuntime::freeSyncReturn(WireSyncReturn record) {
  wire_.fn<decltype(&::free_WireSyncReturn)>(ExportId::free_WireSyncReturn)(record);
}

BridgeResult<void> BridgeRuntime::runSync(const BridgeTaskMeta& meta, SyncCall call,
                                          FunctionRef<void(const PortValue&)> decode) {
  if (isOffline()) return offlineError(meta);
  std::optional<BridgeError> failure;
  WireSyncReturn record = nullptr;
  try {
    record = call();
  } catch (const BridgeError& error) {
    failure = error;
  } catch (...) {
    failure = BridgeError::syncAbort(std::current_exception());
  }

  if (!failure) {
    try {
      PortValue result = convertPortMessage(record);
      const PortList& answer = result.asList();
      if (answer.size() != 2) {
        throw WireTypeError("expected [payload, ok] but got a list of " + std::to_string(answer.size()));
      }
      if (!answer[1].asBool()) throw BridgeError(kExecuteSync, answer[0].asText());
      decode(answer[0]);
    } catch (const BridgeError& error) {
      failure = error;
    } catch (...) {
      failure = BridgeError::syncAbort(std::current_exception());
    }
  }

  if (record != nullptr) {
    try {
      freeSyncReturn(record);
    } catch (...) {
      if (!failure) failure = BridgeError::syncAbort(std::current_exception());
    }
  }
  if (!failure) return {};
  failure->setOperation(meta.debugName);
  return std::move(*failure);
}

StreamSubscription BridgeRuntime::listenStream(const BridgeTaskMeta& meta, std::function<void(std::int64_t)> call,
                                               StreamListener listener) {
  auto state = std::make_shared<detail::StreamState>();
  state->runtime = this;
  state->listener = std::move(listener);
  std::string name(meta.debugName);
  state->portName = kStreamPortPrefix + name + "_" + std::to_string(streamCounters_[name]++);
  if (isOffline()) {
    // Like a failed call: no port, and the listener hears of the end from the event loop.
    std::exception_ptr error = std::make_exception_ptr(offlineError(meta));
    receiver_->enqueueTask([this, state, error] { endStream(*state, error); });
    return StreamSubscription{std::weak_ptr<detail::StreamState>(state)};
  }
  state->port = openPort(state->portName, [this, state](std::int64_t, PortDelivery delivery) {
    onStreamMessage(state, std::move(delivery));
  });
  state->open = true;
  StreamSubscription subscription{std::weak_ptr<detail::StreamState>(state)};
  try {
    call(state->port);
  } catch (...) {
    // The listener hears of the failed call from the event loop, like of any other stream error.
    std::exception_ptr error = std::current_exception();
    state->open = false;
    closePort(state->port);
    receiver_->enqueueTask([this, state, error] { endStream(*state, error); });
  }
  return subscription;
}

void BridgeRuntime::onStreamMessage(const std::shared_ptr<detail::StreamState>& state, PortDelivery delivery) {
  if (!state->open || state->cancelled) return;
  if (auto* refused = std::get_if<PortMessageError>(&delivery)) {
    state->open = false;
    closePort(state->port);
    endStream(*state, std::make_exception_ptr(*refused));
    return;
  }
  std::exception_ptr error;
  try {
    Reply reply = parseReply(std::get<PortValue>(delivery));
    if (auto* data = std::get_if<ReplyData>(&reply)) {
      error = state->listener.onPayload(data->payload);
      if (!error) return;
    } else if (auto* failure = std::get_if<ReplyFailure>(&reply)) {
      error = std::make_exception_ptr(failure->error);
    }
  } catch (...) {
    error = std::current_exception();
  }
  if (!state->open || state->cancelled) return;  // the listener cancelled while handling an item
  state->open = false;
  closePort(state->port);
  endStream(*state, error);
}

void BridgeRuntime::endStream(detail::StreamState& state, const std::exception_ptr& error) {
  if (state.cancelled) return;
  state.cancelled = true;  // nothing more reaches the listener
  if (error && state.listener.onError) state.listener.onError(error);
  if (state.listener.onDone) state.listener.onDone();
}

StreamSubscription& StreamSubscription::operator=(StreamSubscription&& other) noexcept {
  if (this != &other) {
    cancel();
    state_ = std::move(other.state_);
  }
  return *this;
}

void StreamSubscription::cancel() {
  auto state = state_.lock();
  state_.reset();
  if (!state || state->cancelled) return;
  state->cancelled = true;
  if (state->open) {
    state->open = false;
    state->runtime->closePort(state->port);
  }
}

bool StreamSubscription::isActive() const {
  auto state = state_.lock();
  return state && state->open && !state->cancelled;
}

std::string StreamSubscription::portName() const {
  auto state = state_.lock();
  return state && state->open ? state->portName : std::string();
}

}  // namespace marovane::bridge
