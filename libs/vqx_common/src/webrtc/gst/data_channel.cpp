#include "webrtc/gst/data_channel.h"

#include <cstring>
#include <utility>

#include "webrtc/gst/signal_box.h"
#include "webrtc/gst/webrtc_api.h"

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
  std::mutex mutex;  // guards what follows; never held while calling into GStreamer
  bool open = false;
  std::function<void()> open_handler;
  std::shared_ptr<Channel<Bytes>> messages = std::make_shared<Channel<Bytes>>();
  std::optional<Channel<Bytes>::Sender> sender{std::in_place, messages};
  bool closed = false;
  std::uint64_t low_events = 0;  // reports of the unsent bytes falling below kLowWater
  WaitList writers;              // writes waiting for such a report or the close

  void end() {
    std::lock_guard lock(mutex);
    closed = true;
    sender.reset();
    writers.wake_all();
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
    auto received = co_await state_->messages->receive(std::move(cancel));
    if (std::holds_alternative<Channel<Bytes>::Cancelled>(received)) co_return std::nullopt;
    if (std::holds_alternative<Channel<Bytes>::Ended>(received)) co_return StackResult<std::size_t>(std::size_t{0});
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
        if (state_->closed) co_return StackStatus(StackError{"the data channel is closed"});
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
  ordered_ = ordered != FALSE;
  max_retransmits_ = limit_of(max_retransmits);
  max_packet_lifetime_ = limit_of(max_packet_lifetime);
  g_object_set(channel_, "buffered-amount-low-threshold", kLowWater, nullptr);
  raw_ = std::make_shared<GstRawChannel>(channel_, state_);

  handlers_.push_back(connect_weak(channel_, "on-open", G_CALLBACK(on_open_signal), state_));
  handlers_.push_back(connect_weak(channel_, "on-close", G_CALLBACK(on_close_signal), state_));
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
  if (auto state = lock_box<State>(data)) state->end();
}

void GstDataChannel::on_message(GObject*, GBytes* bytes, gpointer data) {
  auto state = lock_box<State>(data);
  if (!state) return;
  Bytes message(bytes != nullptr ? g_bytes_ref(bytes) : g_bytes_new(nullptr, 0));
  std::lock_guard lock(state->mutex);
  if (state->sender) state->sender->send(std::move(message));
}

void GstDataChannel::on_buffered_amount_low(GObject*, gpointer data) {
  auto state = lock_box<State>(data);
  if (!state) return;
  std::lock_guard lock(state->mutex);
  ++state->low_events;
  state->writers.wake_all();
}

}  // namespace vqx::webrtc::gst
