#include "webrtc/gst/data_channel.h"

#include <condition_variable>
#include <cstring>
#include <utility>

#include "log/log.h"
#include "webrtc/gst/signal_box.h"
#include "webrtc/gst/webrtc_api.h"
#include "webrtc/log_target.h"

namespace vqx::webrtc::gst {
namespace {

// webrtcbin buffers whatever it is given; a write waits while more than kHighWater bytes are
// unsent and goes on once the stack reports that fewer than kLowWater are left.
constexpr guint64 kHighWater = 1 << 20;
constexpr guint64 kLowWater = 256 << 10;

std::optional<std::uint16_t> limit_of(gint value) {
  if (value < 0) return std::nullopt;
  return static_cast<std::uint16_t>(value);
}

}  // namespace

struct GstDataChannel::State {
  asio::any_io_executor events;
  std::string label;
  MessageQueue messages{kMaxUnreadBytes};
  std::mutex mutex;  // guards what follows; never held while calling into GStreamer
  bool open = false;
  std::function<void()> open_handler;
  bool closed = false;            // writes fail
  bool reported_closed = false;   // webrtcbin reported the channel closed
  bool closing_seen = false;      // the channel is closing or closed, by either side
  std::function<void()> close_handler;
  std::condition_variable closed_reported;
  std::uint64_t low_events = 0;  // reports of the unsent bytes falling below kLowWater
  WaitList writers;              // writes waiting for such a report or the close

  // Writes are closed first: a reader that learns of the end may write at once.
  void end() {
    close_writes();
    messages.end();
  }
  void fail(std::string reason) {
    close_writes();
    messages.fail(std::move(reason));
  }
  void close_writes() {
    std::lock_guard lock(mutex);
    closed = true;
    writers.wake_all();
  }
  // The channel carries nothing more: its reads end after what it holds, its writes fail, and
  // its close handler runs, once.
  void closing() {
    end();
    std::function<void()> handler;
    {
      std::lock_guard lock(mutex);
      closing_seen = true;
      handler = std::move(close_handler);
      close_handler = nullptr;
    }
    if (handler) asio::post(events, std::move(handler));
  }
};

namespace {

class GstRawChannel final : public RawChannel {
 public:
  GstRawChannel(GObject* channel, std::shared_ptr<GstDataChannel::State> state)
      : channel_(G_OBJECT(g_object_ref(channel))), state_(std::move(state)) {}
  ~GstRawChannel() override { g_object_unref(channel_); }

  asio::awaitable<std::optional<StackResult<std::size_t>>> read(std::span<std::uint8_t> into,
                                                                std::shared_ptr<CancelSignal> cancel) override {
    auto received = co_await state_->messages.receive(std::move(cancel));
    if (std::holds_alternative<MessageQueue::Cancelled>(received)) co_return std::nullopt;
    if (std::holds_alternative<MessageQueue::Ended>(received)) co_return StackResult<std::size_t>(std::size_t{0});
    if (auto* failed = std::get_if<MessageQueue::Failed>(&received)) {
      co_return StackResult<std::size_t>(StackError{std::move(failed->reason)});
    }
    const Bytes& bytes = std::get<Bytes>(received);
    gsize size = 0;
    const void* data = g_bytes_get_data(bytes.get(), &size);
    if (size > into.size()) {
      co_return StackResult<std::size_t>(StackError{"a message of " + std::to_string(size) +
                                                    " bytes does not fit the read window of " +
                                                    std::to_string(into.size()) + " bytes"});
    }
    if (size > 0) std::memcpy(into.data(), data, size);
    co_return StackResult<std::size_t>(std::size_t{size});
  }

  asio::awaitable<std::optional<StackStatus>> write(std::span<const std::uint8_t> message,
                                                    std::shared_ptr<CancelSignal> cancel) override {
    for (;;) {
      std::uint64_t seen = 0;
      {
        std::lock_guard lock(state_->mutex);
        // A queue that failed at the limit fails the channel before its writes are closed.
        if (state_->closed || state_->messages.failed()) {
          co_return StackStatus(StackError{"the data channel is closed"});
        }
        seen = state_->low_events;
      }
      guint64 buffered = 0;
      g_object_get(channel_, "buffered-amount", &buffered, nullptr);
      if (buffered <= kHighWater) break;
      const bool drained = co_await wait_until(state_->mutex, state_->writers, cancel,
                                               [&] { return state_->low_events != seen || state_->closed; });
      if (!drained) co_return std::nullopt;
    }
    GBytes* bytes = g_bytes_new(message.data(), message.size());
    GError* error = nullptr;
    const gboolean sent = gst_webrtc_data_channel_send_data_full(channel_, bytes, &error);
    g_bytes_unref(bytes);
    if (!sent) {
      std::string text = error != nullptr && error->message != nullptr ? error->message : "the data channel refused the message";
      if (error != nullptr) g_error_free(error);
      co_return StackStatus(StackError{std::move(text)});
    }
    co_return StackStatus();
  }

 private:
  GObject* channel_;
  std::shared_ptr<GstDataChannel::State> state_;
};

}  // namespace

std::shared_ptr<GstDataChannel> GstDataChannel::wrap(GObject* channel, asio::any_io_executor events) {
  return std::shared_ptr<GstDataChannel>(new GstDataChannel(channel, std::move(events)));
}

GstDataChannel::GstDataChannel(GObject* channel, asio::any_io_executor events)
    : channel_(channel), state_(std::make_shared<State>()) {
  state_->events = std::move(events);
  gchar* label = nullptr;
  gboolean ordered = TRUE;
  gint max_retransmits = -1;
  gint max_packet_lifetime = -1;
  gint ready_state = 0;
  g_object_get(channel_, "label", &label, "ordered", &ordered, "max-retransmits", &max_retransmits,
               "max-packet-lifetime", &max_packet_lifetime, "ready-state", &ready_state, nullptr);
  label_ = label != nullptr ? label : "";
  g_free(label);
  state_->label = label_;
  ordered_ = ordered != FALSE;
  max_retransmits_ = limit_of(max_retransmits);
  max_packet_lifetime_ = limit_of(max_packet_lifetime);
  g_object_set(channel_, "buffered-amount-low-threshold", kLowWater, nullptr);
  raw_ = std::make_shared<GstRawChannel>(channel_, state_);

  handlers_.push_back(connect_weak(channel_, "on-open", G_CALLBACK(on_open_signal), state_));
  handlers_.push_back(connect_weak(channel_, "on-close", G_CALLBACK(on_close_signal), state_));
  handlers_.push_back(connect_weak(channel_, "notify::ready-state", G_CALLBACK(on_ready_state), state_));
  handlers_.push_back(connect_weak(channel_, "on-message-data", G_CALLBACK(on_message), state_));
  handlers_.push_back(connect_weak(channel_, "on-buffered-amount-low", G_CALLBACK(on_buffered_amount_low), state_));
  // A remote channel may have opened before its handlers were connected.
  if (ready_state == MV_WEBRTC_CHANNEL_OPEN) {
    std::lock_guard lock(state_->mutex);
    state_->open = true;
  }
}

GstDataChannel::~GstDataChannel() {
  for (gulong handler : handlers_) g_signal_handler_disconnect(channel_, handler);
  state_->end();
  g_object_unref(channel_);
}

void GstDataChannel::on_open(std::function<void()> handler) {
  std::unique_lock lock(state_->mutex);
  if (!state_->open) {
    state_->open_handler = std::move(handler);
    return;
  }
  lock.unlock();
  asio::post(state_->events, std::move(handler));
}

void GstDataChannel::on_close(std::function<void()> handler) {
  std::unique_lock lock(state_->mutex);
  if (!state_->closing_seen) {
    state_->close_handler = std::move(handler);
    return;
  }
  lock.unlock();
  asio::post(state_->events, std::move(handler));
}

StackStatus GstDataChannel::close() {
  gst_webrtc_data_channel_close(channel_);
  return {};
}

StackResult<std::shared_ptr<RawChannel>> GstDataChannel::detach() {
  std::lock_guard lock(state_->mutex);
  if (!state_->open) return StackError{"the data channel has not opened"};
  return raw_;
}

void GstDataChannel::end() { state_->end(); }

void GstDataChannel::fail(std::string reason) { state_->fail(std::move(reason)); }

bool GstDataChannel::is_open() const {
  gint ready_state = 0;
  g_object_get(channel_, "ready-state", &ready_state, nullptr);
  return ready_state == MV_WEBRTC_CHANNEL_OPEN;
}

bool GstDataChannel::wait_closed(std::chrono::steady_clock::time_point deadline) {
  std::unique_lock lock(state_->mutex);
  return state_->closed_reported.wait_until(lock, deadline, [&] { return state_->reported_closed; });
}

void GstDataChannel::on_open_signal(GObject*, gpointer data) {
  auto state = lock_box<State>(data);
  if (!state) return;
  std::function<void()> handler;
  {
    std::lock_guard lock(state->mutex);
    state->open = true;
    handler = std::move(state->open_handler);
    state->open_handler = nullptr;
  }
  if (handler) asio::post(state->events, std::move(handler));
}

void GstDataChannel::on_close_signal(GObject*, gpointer data) {
  auto state = lock_box<State>(data);
  if (!state) return;
  state->closing();
  std::lock_guard lock(state->mutex);
  state->reported_closed = true;
  state->closed_reported.notify_all();
}

void GstDataChannel::on_ready_state(GObject* channel, GParamSpec*, gpointer data) {
  auto state = lock_box<State>(data);
  if (!state) return;
  gint ready_state = 0;
  g_object_get(channel, "ready-state", &ready_state, nullptr);
  // A channel that is closing carries nothing more either way. webrtcbin reports it closed only
  // once what this side still had to send has gone, which a peer that reads no more holds up.
  if (ready_state == MV_WEBRTC_CHANNEL_CLOSING || ready_state == MV_WEBRTC_CHANNEL_CLOSED) state->closing();
}

void GstDataChannel::on_message(GObject* channel, GBytes* bytes, gpointer data) {
  auto state = lock_box<State>(data);
  if (!state) return;
  Bytes message(bytes != nullptr ? g_bytes_ref(bytes) : g_bytes_new(nullptr, 0));
  if (state->messages.push(std::move(message)) != MessageQueue::Pushed::OverLimit) return;
  state->close_writes();
  VQX_WARN(webrtc_log(), "WebRTC data channel {} closed: {}", state->label, unread_limit_reason(kMaxUnreadBytes));
  // Closed off GStreamer's thread, which is delivering this very message.
  asio::post(state->events, [channel = G_OBJECT(g_object_ref(channel))] {
    gst_webrtc_data_channel_close(channel);
    g_object_unref(channel);
  });
}

void GstDataChannel::on_buffered_amount_low(GObject*, gpointer data) {
  auto state = lock_box<State>(data);
  if (!state) return;
  std::lock_guard lock(state->mutex);
  ++state->low_events;
  state->writers.wake_all();
}

}  // namespace vqx::webrtc::gst
