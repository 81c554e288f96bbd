#include <algorithm>
#include <string>
#include <vector>

#include "libmarovane_test_controls.h"
#include "sessions/cursor_shapes.h"
#include "sessions/peer_flow.h"
#include "sessions/peer_scheduler.h"
#include "sessions/session_streams.h"
#include "standin/messages.h"
#include "standin/post_worker.h"

using namespace marovane::standin;

namespace {

std::vector<std::uint8_t> bytesOf(const uint8_t* bytes, int64_t count) {
  if (bytes == nullptr || count <= 0) return {};
  return std::vector<std::uint8_t>(bytes, bytes + count);
}

// Posts one item per open stream of the session; returns how many took it.
template <typename MakeItem>
int32_t postToSession(const char* sessionId, MakeItem makeItem) {
  if (sessionId == nullptr) return 0;
  PostWorker::instance().waitIdle();
  int32_t delivered = 0;
  for (std::int64_t port : SessionStreams::instance().ports(sessionId)) {
    if (postItem(port, makeItem())) ++delivered;
  }
  return delivered;
}

}  // namespace

extern "C" int32_t mvtest_post_frame(const char* session_id, int32_t display, const uint8_t* bytes, int64_t count) {
  if (session_id == nullptr) return 0;
  try {
    PostWorker::instance().waitIdle();
    const auto ports = SessionStreams::instance().ports(session_id);
    if (ports.empty()) return 0;
    switch (postFrame(ports.back(), display, bytesOf(bytes, count))) {
      case FrameResult::Posted: return 1;
      case FrameResult::InFlight: return -1;
      case FrameResult::NoStream:
      case FrameResult::NoTexture: return 0;
    }
  } catch (...) {
  }
  return 0;
}

extern "C" int32_t mvtest_post_rgba_item(const char* session_id, int32_t display) {
  try {
    return postToSession(session_id, [display] { return rgbaItem(display); });
  } catch (...) {
    return 0;
  }
}

extern "C" int32_t mvtest_post_texture_item(const char* session_id, int32_t display, int32_t gpu) {
  try {
    return postToSession(session_id, [display, gpu] { return textureItem(display, gpu != 0); });
  } catch (...) {
    return 0;
  }
}

extern "C" int32_t mvtest_post_cursor(const char* session_id, const char* cursor_id, int32_t hotx, int32_t hoty,
                                      int32_t width, int32_t height, const uint8_t* colors, int64_t count) {
  try {
    if (session_id == nullptr) return 0;
    const std::string id = cursor_id ? cursor_id : "";
    const CursorShapes::Shape shape{hotx, hoty, width, height, bytesOf(colors, count)};
    PostWorker::instance().waitIdle();
    int32_t delivered = 0;
    for (std::int64_t port : SessionStreams::instance().ports(session_id)) {
      if (postCursor(port, id, shape)) ++delivered;
    }
    return delivered;
  } catch (...) {
    return 0;
  }
}

extern "C" int32_t mvtest_step_peer(const char* session_id) {
  if (session_id == nullptr) return 0;
  try {
    PostWorker::instance().waitIdle();
    return stepSession(session_id);
  } catch (...) {
    return 0;
  }
}

extern "C" void mvtest_use_manual_clock(int32_t on) { PeerScheduler::instance().useManualClock(on != 0); }

extern "C" void mvtest_advance_clock(int64_t ms) { PeerScheduler::instance().advance(ms); }

extern "C" void mvtest_set_cursor_shape_limit(int32_t limit) {
  CursorShapes::instance().setLimit(static_cast<std::size_t>(std::max<int32_t>(1, limit)));
}
