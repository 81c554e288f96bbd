#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include <gst/gst.h>

namespace vqx::webrtc::gst {

// The packet of a pad probe's buffer, mapped for reading while it lives.
class MappedPacket {
 public:
  explicit MappedPacket(GstPadProbeInfo* info) : buffer_(GST_PAD_PROBE_INFO_BUFFER(info)) {
    if (buffer_ != nullptr && !gst_buffer_map(buffer_, &map_, GST_MAP_READ)) buffer_ = nullptr;
  }
  ~MappedPacket() {
    if (buffer_ != nullptr) gst_buffer_unmap(buffer_, &map_);
  }
  MappedPacket(const MappedPacket&) = delete;
  MappedPacket& operator=(const MappedPacket&) = delete;

  std::span<const std::uint8_t> bytes() const {
    if (buffer_ == nullptr) return {};
    return {map_.data, map_.size};
  }

 private:
  GstBuffer* buffer_;
  GstMapInfo map_{};
};

// A buffer probe whose user data is a std::weak_ptr<T>*: it reaches `watch` only while that
// lives. GStreamer frees the box when the probe goes.
template <class T>
gulong add_weak_probe(GstPad* pad, GstPadProbeCallback callback, const std::shared_ptr<T>& watch) {
  return gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_BUFFER, callback, new std::weak_ptr<T>(watch),
                           [](gpointer data) { delete static_cast<std::weak_ptr<T>*>(data); });
}

}  // namespace vqx::webrtc::gst
