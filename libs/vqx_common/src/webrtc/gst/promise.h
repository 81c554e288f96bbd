#pragma once

#include <functional>
#include <memory>

#include <gst/gst.h>

#include "webrtc/asio.h"
#include "webrtc/stack.h"

namespace vqx::webrtc::gst {

struct StructureFree {
  void operator()(GstStructure* structure) const { gst_structure_free(structure); }
};
using Structure = std::unique_ptr<GstStructure, StructureFree>;

// Runs `start` with a new promise and waits, without blocking the thread, for webrtcbin to
// answer it: its reply (none for an empty one), or the error it carries.
asio::awaitable<StackResult<Structure>> await_promise(std::function<void(GstPromise*)> start);

}  // namespace vqx::webrtc::gst
