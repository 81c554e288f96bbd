#include "webrtc/gst/glib_thread.h"

#include <mutex>
#include <thread>

#include "log/log.h"
#include "webrtc/log_target.h"
#include "webrtc/thread_name.h"

namespace vqx::webrtc::gst {
namespace {

struct Started {
  GMainContext* context = nullptr;
  std::string error;
};

Started start_once() {
  GError* error = nullptr;
  if (!gst_init_check(nullptr, nullptr, &error)) {
    Started failed{nullptr, error != nullptr ? error->message : "GStreamer could not start"};
    if (error != nullptr) g_error_free(error);
    return failed;
  }
  // Lives as long as the process, like the pipelines that may still be closing at exit.
  GMainContext* context = g_main_context_new();
  GMainLoop* loop = g_main_loop_new(context, FALSE);
  std::thread([loop] {
    name_current_thread("webrtc-glib");
    g_main_loop_run(loop);
  }).detach();
  return Started{context, {}};
}

const Started& started() {
  static const Started once = start_once();
  return once;
}

gboolean on_bus_message(GstBus*, GstMessage* message, gpointer) {
  GError* error = nullptr;
  gchar* debug = nullptr;
  switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_ERROR:
      gst_message_parse_error(message, &error, &debug);
      VQX_WARN(webrtc_log(), "WebRTC stack error from {}: {}", GST_OBJECT_NAME(GST_MESSAGE_SRC(message)),
               error != nullptr ? error->message : "");
      break;
    case GST_MESSAGE_WARNING:
      gst_message_parse_warning(message, &error, &debug);
      VQX_DEBUG(webrtc_log(), "WebRTC stack warning from {}: {}", GST_OBJECT_NAME(GST_MESSAGE_SRC(message)),
                error != nullptr ? error->message : "");
      break;
    default:
      break;
  }
  if (error != nullptr) g_error_free(error);
  g_free(debug);
  return TRUE;
}

}  // namespace

Result<void, std::string> start_gstreamer() {
  const Started& once = started();
  if (once.context == nullptr) return once.error;
  return {};
}

GSource* watch_bus(GstElement* pipeline) {
  GstBus* bus = gst_element_get_bus(pipeline);
  GSource* source = gst_bus_create_watch(bus);
  gst_object_unref(bus);
  g_source_set_callback(source, G_SOURCE_FUNC(on_bus_message), nullptr, nullptr);
  g_source_attach(source, started().context);
  return source;
}

void stop_bus_watch(GSource* source) {
  g_source_destroy(source);
  g_source_unref(source);
}

}  // namespace vqx::webrtc::gst
