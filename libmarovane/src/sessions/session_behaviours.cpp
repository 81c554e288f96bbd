// The session operations: sessions registered and closed, their streams and the synthetic peer
// behind each, frame slots, displays, and the per-session settings the UI reads and sets.

#include <compare>
#include <cstddef>
#include <set>
#include <string>

#include "behaviours/define.h"
#include "behaviours/home_state.h"
#include "behaviours/option_file.h"
#include "behaviours/test_configuration.h"
#include "sessions/cursor_shapes.h"
#include "sessions/file_transfers.h"
#include "sessions/peer_flow.h"
#include "sessions/port_forwards.h"
#include "sessions/session_login.h"
#include "sessions/session_registry.h"
#include "sessions/session_streams.h"
#include "sessions/synthetic_peer.h"
#include "sessions/terminal_shells.h"
#include "sessions/texture_targets.h"
#include "config/option_key_names.h"
#include "config/settings_map.h"
#include "version/version.h"

namespace marovane::standin {

// A port-forward session listens at its peer's stored tunnels (port_forward_behaviours.cpp).
void openStoredTunnels(const std::string& sessionId);

namespace {

// The first version of the peer that runs several UI sessions, each with its own displays.
constexpr const char* kMultiUiSessionVersion = "1.2.4";

bool toggleValue(const std::string& sessionId, const std::string& name) {
  const auto flipped = SessionRegistry::instance().withSettings(
      sessionId, [&](SessionSettings& settings) -> std::optional<bool> {
        auto it = settings.toggles.find(name);
        return it == settings.toggles.end() ? std::nullopt : std::optional<bool>(it->second);
      });
  if (flipped) return *flipped;
  const auto configuration = testConfiguration();
  auto it = configuration->peer.toggles.find(name);
  return it != configuration->peer.toggles.end() && it->second;
}

// A new session shows the user's default view style, as a peer without its own setting does.
std::string viewStyleOf(const std::string& sessionId) {
  std::string own = SessionRegistry::instance().withSettings(sessionId, [](SessionSettings& s) { return s.viewStyle; });
  if (!own.empty()) return own;
  const auto stored = OptionFile::instance().entries(OptionFile::Scope::UserDefault, {});
  return vqx::config::get_or(vqx::config::override_display_settings(), stored, vqx::config::default_display_settings(),
                             std::string(vqx::config::option_keys::kViewStyle))
      .value_or("original");
}

std::vector<std::int32_t> indices(const std::vector<std::int32_t>& displays) {
  return displays.empty() ? std::vector<std::int32_t>{0} : displays;
}

Json optionalText(const std::map<std::string, std::string>& values, const std::string& key) {
  auto it = values.find(key);
  return it == values.end() ? Json() : Json(it->second);
}

void defineLifecycle() {
  define<Op::session_add_sync>([](const auto& args) -> Json {
    const SessionKind kind =
        kindOf({args.isFileTransfer, args.isViewCamera, args.isPortForward, args.isRdp, args.isTerminal});
    SessionRegistry::instance().add(args.sessionId, args.id, kind, args.isRdp);
    recordLoginSteps(args.sessionId, args.id, kind, args.password);
    recordRecentSession(args.id);
    return "";
  });
  define<Op::session_add_existed_sync>([](const auto& args) -> Json {
    if (SessionRegistry::instance().isRegistered(args.sessionId, args.id)) return "";
    return "no session " + args.sessionId + " with peer " + args.id;
  });
  // A stream opens even for a session that was never added: a tab moved to another window
  // opens a second stream under the same session id.
  defineStream<Op::session_start>([](std::int64_t port, const auto& args) {
    SessionStreams::instance().open(port, args.sessionId, {0});
    // A port-forward session listens at its stored tunnels from its start.
    openStoredTunnels(args.sessionId);
    startPeer(port);
  });
  defineStream<Op::session_start_with_displays>([](std::int64_t port, const auto& args) {
    SessionStreams::instance().open(port, args.sessionId, indices(args.displays));
    startPeer(port);
  });
  define<Op::session_close>([](const auto& args) -> Json {
    FileTransfers::instance().closeSession(args.sessionId);
    PortForwards::instance().closeSession(args.sessionId);
    // Its terminals live on only while the session keeps them.
    TerminalShells::instance().sessionClosed(args.sessionId, toggleValue(args.sessionId, "terminal-persistent"));
    SessionRegistry::instance().forget(args.sessionId);
    closeSessionStreams(args.sessionId);
    return nullptr;
  });
  define<Op::session_reconnect>([](const auto& args) -> Json {
    for (std::int64_t port : SessionStreams::instance().ports(args.sessionId)) startPeer(port);
    return nullptr;
  });
  define<Op::peer_get_sessions_count>(
      [](const auto& args) -> Json { return SessionRegistry::instance().count(args.id, args.connType); });
  define<Op::is_support_multi_ui_session>([](const auto& args) -> Json {
    return vqx::version::compare_versions(args.version, kMultiUiSessionVersion) >= 0;
  });
}

void defineFramesAndDisplays() {
  define<Op::session_get_rgba_size>([](const auto& args) -> Json {
    std::size_t size = 0;
    SessionStreams::instance().frame(args.sessionId, static_cast<std::int32_t>(args.display), &size);
    return size;
  });
  define<Op::session_next_rgba>([](const auto& args) -> Json {
    SessionStreams::instance().release(args.sessionId, static_cast<std::int32_t>(args.display));
    return nullptr;
  });
  define<Op::session_refresh>([](const auto& args) -> Json {
    if (!testConfiguration()->peer.defaultFlow) return nullptr;
    for (std::int64_t port : SessionStreams::instance().ports(args.sessionId)) {
      showFrame(port, static_cast<std::int32_t>(args.display));
    }
    return nullptr;
  });
  define<Op::session_switch_display>([](const auto& args) -> Json {
    SessionStreams::instance().setDisplays(args.sessionId, indices(args.value));
    return nullptr;
  });
  define<Op::session_request_new_display_init_msgs>([](const auto& args) -> Json {
    resendCursor(args.sessionId);
    return nullptr;
  });
  define<Op::session_get_cursor_shape>([](const auto& args) -> Json {
    const auto shape = CursorShapes::instance().find(args.sessionId, args.id);
    if (!shape) return nullptr;
    return Json::array({shape->hotx, shape->hoty, shape->width, shape->height, shape->colors});
  });
  define<Op::session_register_pixelbuffer_texture>([](const auto& args) -> Json {
    TextureTargets::instance().set(args.sessionId, static_cast<std::int32_t>(args.display),
                                   TextureTargets::Kind::Pixelbuffer, static_cast<std::uintptr_t>(args.ptr));
    return nullptr;
  });
  define<Op::session_register_gpu_texture>([](const auto& args) -> Json {
    TextureTargets::instance().set(args.sessionId, static_cast<std::int32_t>(args.display), TextureTargets::Kind::Gpu,
                                   static_cast<std::uintptr_t>(args.ptr));
    return nullptr;
  });
  define<Op::main_has_gpu_texture_render>([]() -> Json { return testConfiguration()->peer.gpuTextureRender; });
  define<Op::main_get_use_texture_render>([]() -> Json { return false; });
}

void defineSettings() {
  define<Op::session_get_toggle_option>(
      [](const auto& args) -> Json { return toggleValue(args.sessionId, args.arg); });
  define<Op::session_get_toggle_option_sync>(
      [](const auto& args) -> Json { return toggleValue(args.sessionId, args.arg); });
  define<Op::session_toggle_option>([](const auto& args) -> Json {
    const bool next = !toggleValue(args.sessionId, args.value);
    SessionRegistry::instance().withSettings(args.sessionId,
                                             [&](SessionSettings& settings) { settings.toggles[args.value] = next; });
    return nullptr;
  });
  define<Op::session_get_keyboard_mode>([](const auto& args) -> Json {
    return SessionRegistry::instance().withSettings(args.sessionId,
                                                    [](SessionSettings& settings) { return settings.keyboardMode; });
  });
  define<Op::session_set_keyboard_mode>([](const auto& args) -> Json {
    SessionRegistry::instance().withSettings(args.sessionId,
                                             [&](SessionSettings& settings) { settings.keyboardMode = args.value; });
    return nullptr;
  });
  define<Op::session_is_keyboard_mode_supported>([](const auto& args) -> Json {
    static const std::set<std::string> supported{"map", "translate", "legacy"};
    return supported.contains(args.mode);
  });
  define<Op::session_get_view_style>([](const auto& args) -> Json { return viewStyleOf(args.sessionId); });
  define<Op::session_set_view_style>([](const auto& args) -> Json {
    SessionRegistry::instance().withSettings(args.sessionId, [&](SessionSettings& s) { s.viewStyle = args.value; });
    return nullptr;
  });
  define<Op::session_get_scroll_style>([](const auto& args) -> Json {
    return SessionRegistry::instance().withSettings(args.sessionId, [](SessionSettings& s) { return s.scrollStyle; });
  });
  define<Op::session_set_scroll_style>([](const auto& args) -> Json {
    SessionRegistry::instance().withSettings(args.sessionId, [&](SessionSettings& s) { s.scrollStyle = args.value; });
    return nullptr;
  });
  define<Op::session_get_edge_scroll_edge_thickness>([](const auto& args) -> Json {
    return SessionRegistry::instance().withSettings(args.sessionId,
                                                    [](SessionSettings& s) { return s.edgeScrollEdgeThickness; });
  });
  define<Op::session_set_edge_scroll_edge_thickness>([](const auto& args) -> Json {
    SessionRegistry::instance().withSettings(args.sessionId,
                                             [&](SessionSettings& s) { s.edgeScrollEdgeThickness = args.value; });
    return nullptr;
  });
  define<Op::session_get_ui_option>([](const auto& args) -> Json {
    return SessionRegistry::instance().withSettings(
        args.sessionId, [&](SessionSettings& settings) { return optionalText(settings.uiOptions, args.k); });
  });
  define<Op::session_set_ui_option>([](const auto& args) -> Json {
    SessionRegistry::instance().withSettings(args.sessionId,
                                             [&](SessionSettings& settings) { settings.uiOptions[args.k] = args.v; });
    return nullptr;
  });
}

}  // namespace

void defineSessionActions();
void defineSessionRequests();
void defineSessionPeerOptions();
void defineDisplaySettings();
void defineSessionRecording();
void defineFileService();
void defineSessionTerminals();
void definePortForwards();

void defineSessions() {
  defineSessionActions();
  defineSessionRequests();
  defineSessionLogin();
  defineLifecycle();
  defineFramesAndDisplays();
  defineSettings();
  defineSessionPeerOptions();
  defineDisplaySettings();
  defineSessionRecording();
  defineFileService();
  defineSessionTerminals();
  definePortForwards();
}

}  // namespace marovane::standin
