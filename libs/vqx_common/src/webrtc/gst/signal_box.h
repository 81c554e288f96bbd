#pragma once

#include <memory>

#include <glib-object.h>

namespace vqx::webrtc::gst {

// Connects a GObject signal to `callback`, whose user data is a std::weak_ptr<T>*: GStreamer
// threads reach the C++ side only while it lives. GLib frees the box when the handler goes.
template <class T>
gulong connect_weak(gpointer instance, const char* signal, GCallback callback, const std::shared_ptr<T>& target) {
  return g_signal_connect_data(
      instance, signal, callback, new std::weak_ptr<T>(target),
      [](gpointer data, GClosure*) { delete static_cast<std::weak_ptr<T>*>(data); }, GConnectFlags{});
}

template <class T>
std::shared_ptr<T> lock_box(gpointer data) {
  return static_cast<std::weak_ptr<T>*>(data)->lock();
}

}  // namespace vqx::webrtc::gst
