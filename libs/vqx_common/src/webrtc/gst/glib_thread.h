#pragma once

#include <string>

#include <gst/gst.h>

#include "base/result.h"

namespace vqx::webrtc::gst {

// Starts GStreamer once for the process, with the one thread that runs this layer's GLib main
// context (the pipelines' bus watches); the error when GStreamer cannot start.
Result<void, std::string> start_gstreamer();

// Logs what a pipeline's bus reports, on the GLib thread, until stop_bus_watch.
GSource* watch_bus(GstElement* pipeline);
void stop_bus_watch(GSource* source);

}  // namespace vqx::webrtc::gst
