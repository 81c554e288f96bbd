#include "webrtc/gst/stream_reset_hold.h"

#include <cstdio>

#include "webrtc/gst/signal_box.h"

namespace vqx::webrtc::gst {
namespace {

// What a probe on one stream's pad of the decoder knows.
struct StreamPadBox {
  std::weak_ptr<StreamResetHold> hold;
  std::uint16_t stream;
};

}  // namespace

StreamResetHold::StreamResetHold(std::chrono::milliseconds longest) : longest_(longest) {}

StreamResetHold::~StreamResetHold() = default;

void StreamResetHold::watch_decoder(GstElement* decoder) {
  {
    std::lock_guard lock(mutex_);
    if (!decoder_sink_.watch(decoder, "sink", on_packet, shared_from_this())) return;
  }
  // The decoder adds a stream's pad before the stream's thread starts passing messages on.
  (void)connect_weak(decoder, "pad-added", G_CALLBACK(on_pad_added), shared_from_this());
}

void StreamResetHold::stop() {
  std::lock_guard lock(mutex_);
  stopped_ = true;
  changed_.notify_all();
}

void StreamResetHold::on_pad_added(GstElement*, GstPad* pad, gpointer data) {
  if (auto hold = lock_box<StreamResetHold>(data)) hold->watch_stream_pad(pad);
}

void StreamResetHold::watch_stream_pad(GstPad* pad) {
  unsigned stream = 0;
  if (std::sscanf(GST_PAD_NAME(pad), "src_%u", &stream) != 1 || stream > 0xFFFF) return;
  (void)gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_BUFFER, on_passed,
                          new StreamPadBox{weak_from_this(), static_cast<std::uint16_t>(stream)},
                          [](gpointer box) { delete static_cast<StreamPadBox*>(box); });
}

GstPadProbeReturn StreamResetHold::on_passed(GstPad*, GstPadProbeInfo*, gpointer data) {
  const auto* box = static_cast<StreamPadBox*>(data);
  auto hold = box->hold.lock();
  if (!hold) return GST_PAD_PROBE_OK;
  // A message the stream's thread has taken is passed on whatever reset follows.
  std::lock_guard lock(hold->mutex_);
  hold->counts_.passed(box->stream);
  hold->changed_.notify_all();
  return GST_PAD_PROBE_OK;
}

GstPadProbeReturn StreamResetHold::on_packet(GstPad*, GstPadProbeInfo* info, gpointer data) {
  auto hold = lock_box<StreamResetHold>(data);
  if (!hold) return GST_PAD_PROBE_OK;
  const MappedPacket packet(info);
  // The decoder acts on a reset after the messages of the packets before it, so only those
  // count here.
  const StreamResets resets = requested_stream_resets(packet.bytes());
  if (!resets.streams.empty() || resets.every_stream) hold->hold(resets);
  const std::vector<DataChunk> chunks = data_chunks(packet.bytes());
  if (chunks.empty()) return GST_PAD_PROBE_OK;
  std::lock_guard lock(hold->mutex_);
  for (const DataChunk& chunk : chunks) hold->counts_.given(chunk);
  return GST_PAD_PROBE_OK;
}

void StreamResetHold::hold(const StreamResets& resets) {
  std::unique_lock lock(mutex_);
  (void)changed_.wait_for(lock, longest_, [&] { return stopped_ || counts_.caught_up(resets); });
  counts_.forget(resets);
}

}  // namespace vqx::webrtc::gst
