// What the user asks of a session besides its picture: recording it, a screenshot of the shown
// display, and the audit record of the connection. Chat sends are only journaled.

#include <png.h>

#include <cstdint>
#include <map>
#include <mutex>
#include <string>

#include "behaviours/define.h"
#include "behaviours/test_configuration.h"
#include "sessions/peer_flow.h"
#include "sessions/peer_scheduler.h"
#include "sessions/session_registry.h"
#include "sessions/session_streams.h"
#include "sessions/synthetic_peer.h"

namespace marovane::standin {

namespace {

// The screenshot is ready this long after it was asked for.
constexpr std::int64_t kScreenshotDelayMs = 1000;

struct AuditState {
  std::mutex mutex;  // guards guids
  std::map<std::string, std::string> guids;
};

AuditState& audit() {
  static AuditState state;
  return state;
}

void postToSession(const std::string& sessionId, std::int64_t afterMs, Json event) {
  PeerScheduler::instance().after(afterMs, [sessionId, text = event.dump()] {
    for (std::int64_t port : SessionStreams::instance().ports(sessionId)) postItem(port, eventItem(text));
  });
}

// The frame the peer showed last on the session's first shown display, written as an RGBA PNG.
std::string writeCurrentFrame(const std::string& sessionId, const std::string& path) {
  const auto ports = SessionStreams::instance().ports(sessionId);
  if (ports.empty()) return "no screenshot for this session";
  const std::int64_t port = ports.back();
  const auto displays = SessionStreams::instance().displays(port);
  const std::int32_t display = displays.empty() ? 0 : displays.front();
  const std::uint64_t made = SessionStreams::instance().framesMade(port);
  const PeerView view = peerViewOf(sessionId);
  const FrameSize size = displaySize(testConfiguration()->peer, display, view);
  std::vector<std::uint8_t> pixels = viewFrame(view, size, made == 0 ? 0 : made - 1);
  for (std::size_t i = 0; i + 3 < pixels.size(); i += 4) std::swap(pixels[i], pixels[i + 2]);  // BGRA to RGBA
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(size.width);
  image.height = static_cast<png_uint_32>(size.height);
  image.format = PNG_FORMAT_RGBA;
  if (png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, nullptr) == 0) {
    std::string error = image.message;
    png_image_free(&image);
    return "Failed to save screenshot: " + error;
  }
  return "";
}

}  // namespace

void defineSessionActions() {
  // The session's named values: screenshots are always possible here.
  define<Op::session_get_common_sync>([](const auto& args) -> Json {
    if (args.key == "is_screenshot_supported") return "true";
    return nullptr;
  });
  define<Op::session_record_screen>([](const auto& args) -> Json {
    SessionRegistry::instance().withSettings(args.sessionId, [&](SessionSettings& s) { s.recording = args.start; });
    postToSession(args.sessionId, 0, Json{{"name", "record_status"}, {"start", args.start ? "true" : "false"}});
    return nullptr;
  });
  define<Op::session_take_screenshot>([](const auto& args) -> Json {
    postToSession(args.sessionId, kScreenshotDelayMs, Json{{"name", "screenshot"}});
    return nullptr;
  });
  define<Op::session_handle_screenshot>([](const auto& args) -> Json {
    const std::string& action = args.action;
    if (action.rfind("0:", 0) == 0) return writeCurrentFrame(args.sessionId, action.substr(2));
    return "";
  });
  define<Op::session_get_audit_server_sync>([](const auto& args) -> Json {
    const std::string base = testConfiguration()->peer.auditServer;
    return base.empty() ? std::string() : base + "/api/audit/" + args.typ;
  });
  // One connection per session in the stand-in; its id is the session's.
  define<Op::session_get_conn_session_id>([](const auto& args) -> Json { return args.sessionId; });
  define<Op::session_set_audit_guid>([](const auto& args) -> Json {
    std::lock_guard lock(audit().mutex);
    audit().guids[args.sessionId] = args.guid;
    return nullptr;
  });
  define<Op::session_get_audit_guid>([](const auto& args) -> Json {
    std::lock_guard lock(audit().mutex);
    auto it = audit().guids.find(args.sessionId);
    return it == audit().guids.end() ? std::string() : it->second;
  });
}

}  // namespace marovane::standin
