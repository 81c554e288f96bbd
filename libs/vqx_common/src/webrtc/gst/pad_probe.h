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

// A buffer probe of this side's on a static pad of one of webrtcbin's elements, removed when
// this goes. The owner's lock guards it.
class PadWatch {
 public:
  PadWatch() = default;
  ~PadWatch() {
    if (pad_ == nullptr) return;
    gst_pad_remove_probe(pad_, probe_);
    gst_object_unref(pad_);
  }
  PadWatch(const PadWatch&) = delete;
  PadWatch& operator=(const PadWatch&) = delete;

  // Puts `callback`, reaching `target` while it lives, on `element`'s pad `name`, unless this
  // watches a pad already; says whether it did.
  template <class T>
  bool watch(GstElement* element, const char* name, GstPadProbeCallback callback, const std::shared_ptr<T>& target) {
    if (pad_ != nullptr) return false;
    pad_ = gst_element_get_static_pad(element, name);
    if (pad_ == nullptr) return false;
    probe_ = add_weak_probe(pad_, callback, target);
    return true;
  }
  GstPad* pad() const { return pad_; }

 private:
  GstPad* pad_ = nullptr;
  gulong probe_ = 0;
};

}  // namespace vqx::webrtc::gst
