#include "webrtc/gst/sctp_liveness.h"

#include <algorithm>
#include <random>

#include "webrtc/gst/sctp_packet.h"

namespace vqx::webrtc::gst {
namespace {

std::uint64_t pack(const SctpAddressing& addressing) {
  return static_cast<std::uint64_t>(addressing.source_port) << 48 |
         static_cast<std::uint64_t>(addressing.destination_port) << 32 | addressing.verification_tag;
}

SctpAddressing unpack(std::uint64_t packed) {
  return {static_cast<std::uint16_t>(packed >> 48), static_cast<std::uint16_t>(packed >> 32),
          static_cast<std::uint32_t>(packed)};
}

std::uint64_t random_key() {
  std::random_device random;
  return static_cast<std::uint64_t>(random()) << 32 | random();
}

}  // namespace

SctpLiveness::SctpLiveness(std::chrono::milliseconds probe_after, std::chrono::milliseconds lost_after)
    : probe_after_(probe_after), lost_after_(lost_after), key_(random_key()) {}

SctpLiveness::~SctpLiveness() = default;

void SctpLiveness::watch_encoder(GstElement* encoder) {
  std::lock_guard lock(mutex_);
  (void)encoder_source_.watch(encoder, "src", on_sent, shared_from_this());
}

void SctpLiveness::watch_decoder(GstElement* decoder) {
  std::lock_guard lock(mutex_);
  (void)decoder_sink_.watch(decoder, "sink", on_received, shared_from_this());
}

GstPadProbeReturn SctpLiveness::on_sent(GstPad*, GstPadProbeInfo* info, gpointer data) {
  auto watch = static_cast<std::weak_ptr<SctpLiveness>*>(data)->lock();
  if (!watch) return GST_PAD_PROBE_OK;
  const MappedPacket packet(info);
  const auto addressing = sctp_addressing(packet.bytes());
  const auto chunk = first_chunk_type(packet.bytes());
  // An INIT goes out before the peer's tag is known; it carries none.
  if (addressing && chunk && *chunk != kSctpInit && addressing->verification_tag != 0) {
    watch->addressing_.store(pack(*addressing));
  }
  const StreamResets resets = requested_stream_resets(packet.bytes());
  if (!resets.streams.empty() || resets.every_stream) {
    std::lock_guard lock(watch->resets_mutex_);
    watch->every_stream_reset_ = watch->every_stream_reset_ || resets.every_stream;
    for (std::uint16_t stream : resets.streams) {
      if (std::find(watch->reset_streams_.begin(), watch->reset_streams_.end(), stream) == watch->reset_streams_.end()) {
        watch->reset_streams_.push_back(stream);
      }
    }
  }
  return GST_PAD_PROBE_OK;
}

bool SctpLiveness::reset_sent(std::uint16_t stream) const {
  std::lock_guard lock(resets_mutex_);
  return every_stream_reset_ || std::find(reset_streams_.begin(), reset_streams_.end(), stream) != reset_streams_.end();
}

GstPadProbeReturn SctpLiveness::on_received(GstPad*, GstPadProbeInfo* info, gpointer data) {
  auto watch = static_cast<std::weak_ptr<SctpLiveness>*>(data)->lock();
  if (!watch) return GST_PAD_PROBE_OK;
  watch->last_heard_.store(Clock::now().time_since_epoch().count());
  const MappedPacket packet(info);
  if (!is_heartbeat_answer(packet.bytes(), watch->key_)) return GST_PAD_PROBE_OK;
  // The answer to a heartbeat of this watch means nothing to this side's SCTP stack.
  watch->answers_.fetch_add(1);
  return GST_PAD_PROBE_DROP;
}

SctpLiveness::Verdict SctpLiveness::check(Clock::time_point now) {
  const Clock::rep heard = last_heard_.load();
  if (heard == 0 || addressing_.load() == 0) return Verdict::Unknown;
  const auto silence = now - Clock::time_point(Clock::duration(heard));
  if (silence >= lost_after_) return Verdict::Lost;
  if (silence >= probe_after_) send_heartbeat();
  return Verdict::Present;
}

void SctpLiveness::send_heartbeat() {
  std::lock_guard lock(mutex_);
  if (stopped_ || encoder_source_.pad() == nullptr) return;
  GstPad* next = gst_pad_get_peer(encoder_source_.pad());
  if (next == nullptr) return;
  const auto packet = heartbeat_packet(unpack(addressing_.load()), key_, ++sequence_);
  // Chained into what follows the encoder, under that pad's stream lock like the encoder's
  // own packets, so the heartbeat is encrypted and sent as they are.
  (void)gst_pad_chain(next, gst_buffer_new_memdup(packet.data(), packet.size()));
  gst_object_unref(next);
}

void SctpLiveness::stop() {
  std::lock_guard lock(mutex_);
  stopped_ = true;
}

}  // namespace vqx::webrtc::gst
