#include "webrtc/tests/lagging_stream_threads.h"

#include <atomic>
#include <mutex>
#include <string_view>
#include <thread>

#include <gst/gst.h>

namespace vqx::webrtc::testing {
namespace {

// GStreamer's tracing hooks see every message every element posts; a hook stays for the
// process's life, so it lags only while this is above zero.
std::atomic<std::chrono::milliseconds::rep> lag_ms{0};

struct LagTracer {
  GstTracer parent;
};
struct LagTracerClass {
  GstTracerClass parent_class;
};

GType lag_tracer_get_type();
G_DEFINE_TYPE(LagTracer, lag_tracer, GST_TYPE_TRACER)

bool is_decoder(GstElement* element) {
  GstElementFactory* factory = gst_element_get_factory(element);
  return factory != nullptr && std::string_view(gst_plugin_feature_get_name(GST_PLUGIN_FEATURE(factory))) == "sctpdec";
}

// A pad's task reports its thread's start before the thread first takes from the queue.
void on_message(GObject*, GstClockTime, GstElement* element, GstMessage* message) {
  const auto lag = lag_ms.load();
  if (lag <= 0 || GST_MESSAGE_TYPE(message) != GST_MESSAGE_STREAM_STATUS) return;
  GstStreamStatusType type = GST_STREAM_STATUS_TYPE_CREATE;
  gst_message_parse_stream_status(message, &type, nullptr);
  if (type != GST_STREAM_STATUS_TYPE_ENTER || !GST_IS_PAD(GST_MESSAGE_SRC(message)) || !is_decoder(element)) return;
  if (!std::string_view(GST_OBJECT_NAME(GST_MESSAGE_SRC(message))).starts_with("src_")) return;
  std::this_thread::sleep_for(std::chrono::milliseconds(lag));
}

void lag_tracer_class_init(LagTracerClass*) {}

void lag_tracer_init(LagTracer* self) {
  gst_tracing_register_hook(GST_TRACER(self), "element-post-message-pre", G_CALLBACK(on_message));
}

}  // namespace

LaggingStreamThreads::LaggingStreamThreads(std::chrono::milliseconds lag) {
  static std::once_flag installed;
  std::call_once(installed, [] {
    gst_init(nullptr, nullptr);
    // The tracing hooks hold the tracer for the rest of the process.
    (void)g_object_new(lag_tracer_get_type(), nullptr);
  });
  lag_ms.store(lag.count());
}

LaggingStreamThreads::~LaggingStreamThreads() { lag_ms.store(0); }

}  // namespace vqx::webrtc::testing
