// What a session asks of the peer through its dialogs: elevation, a restart, the choice of a user
// session, the custom image quality and frame rate, the trackpad speed, and the note of the
// audited connection. Switching sides and typing the OS password are only journaled.

#include <string>

#include "behaviours/define.h"
#include "behaviours/test_configuration.h"
#include "config/option_key_names.h"
#include "sessions/peer_flow.h"
#include "sessions/session_peer_options.h"
#include "sessions/session_registry.h"
#include "sessions/session_streams.h"

namespace marovane::standin {

namespace {

// Per-peer options the quality dialog reads back (session_get_option for the frame rate).
constexpr const char* kCustomImageQuality = "custom_image_quality";
constexpr const char* kCustomFps = "custom-fps";

Json messageBox(const std::string& type, const std::string& title, const std::string& text) {
  return Json{{"name", "msgbox"}, {"type", type}, {"title", title}, {"text", text}, {"link", ""}};
}

void waitForUac(const std::string& sessionId) {
  postSessionEvent(sessionId, messageBox("wait-uac", "Prompt", "Please wait for confirmation of UAC..."));
}

}  // namespace

void defineSessionRequests() {
  define<Op::session_elevate_direct>([](const auto& args) -> Json {
    waitForUac(args.sessionId);
    return nullptr;
  });
  // The administrator's account, when the peer names one, must be the one given.
  define<Op::session_elevate_with_logon>([](const auto& args) -> Json {
    const auto configuration = testConfiguration();
    const auto& account = configuration->peer.osLogin;
    if (account && (args.username != account->user || args.password != account->password)) {
      postSessionEvent(args.sessionId, messageBox("elevation-error", "Elevation Error", "Username or password is wrong"));
      return nullptr;
    }
    waitForUac(args.sessionId);
    return nullptr;
  });
  // The peer goes down and comes back; the session waits for it as for any restart.
  define<Op::session_restart_remote_device>([](const auto& args) -> Json {
    postSessionEvent(args.sessionId, messageBox("restarting", "Restarting remote device", "remote_restarting_tip"));
    return nullptr;
  });
  define<Op::session_switch_sides>([](const auto&) -> Json { return nullptr; });
  define<Op::session_send_selected_session_id>([](const auto&) -> Json { return nullptr; });
  define<Op::session_input_os_password>([](const auto&) -> Json { return nullptr; });

  define<Op::session_get_custom_image_quality>([](const auto& args) -> Json {
    const std::string stored = peerOption(args.sessionId, kCustomImageQuality);
    try {
      return stored.empty() ? Json(nullptr) : Json::array({std::stoi(stored)});
    } catch (const std::exception&) {
      return nullptr;
    }
  });
  define<Op::session_set_custom_image_quality>([](const auto& args) -> Json {
    setPeerOption(args.sessionId, kCustomImageQuality, std::to_string(args.value));
    return nullptr;
  });
  define<Op::session_set_custom_fps>([](const auto& args) -> Json {
    setPeerOption(args.sessionId, kCustomFps, std::to_string(args.fps));
    return nullptr;
  });
  define<Op::session_set_trackpad_speed>([](const auto& args) -> Json {
    setPeerOption(args.sessionId, std::string(vqx::config::option_keys::kTrackpadSpeed), std::to_string(args.value));
    return nullptr;
  });

  define<Op::session_send_note>([](const auto& args) -> Json {
    SessionRegistry::instance().withSettings(args.sessionId, [&](SessionSettings& s) { s.lastAuditNote = args.note; });
    return nullptr;
  });
  define<Op::session_get_last_audit_note>([](const auto& args) -> Json {
    return SessionRegistry::instance().withSettings(args.sessionId, [](SessionSettings& s) { return s.lastAuditNote; });
  });
  // A session that another window also shows lives on when this one closes.
  define<Op::will_session_close_close_session>(
      [](const auto& args) -> Json { return SessionStreams::instance().ports(args.sessionId).size() <= 1; });
}

}  // namespace marovane::standin
