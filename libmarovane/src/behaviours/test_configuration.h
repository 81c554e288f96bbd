#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace marovane::standin {

// The environment variable that names the stand-in's build configuration: a JSON file with
//   "build-flags": {"custom-client", "incoming-only", "outgoing-only", "disable-ab",
//                   "disable-account", "disable-group-panel", "disable-settings": bool},
//   "default-settings" / "override-settings": {key: text}, routed into the option maps as the
//                   custom-client configuration of a branded build would be,
//   "languages": [{"code": text, "name": text, "texts": {key: translation}}],
//   "peer": the synthetic peer that every started session meets (each member optional):
//     "platform": text ("Windows"), "version": text ("1.4.8"),
//     "displays": [display object as in the "peer_info" event: "x", "y", "width", "height",
//                  "cursor_embedded", "original_width", "original_height", "scaled_width"]
//                 (one display of 1280 x 720),
//     "cameras": [{"width", "height"}], what a camera session (session_add_sync with
//                isViewCamera) meets instead of the displays: reported as its displays, side by
//                side, showing yellow, cyan and magenta bars and no cursor (one of 640 x 480),
//     "fps": frames per second of each shown display (30); 0 makes frames only when a test
//            steps the peer or the UI asks for a refresh,
//     "stamp": whether each Rgba frame carries the moment the peer handed it over in its first
//              8 bytes (the steady clock's nanoseconds, little-endian), so that a benchmark can
//              time the frame to the screen (false),
//     "toggles": {toggle option name: bool}, the initial answers of the toggle options of every
//                session (unnamed toggles start false),
//     "flow": "default" (the connection's opening events, the cursor and frames) or "none"
//             (no opening events and no frames at all; only "events"),
//     "events": [{"after_ms": n, "event": {"name": ..., ...}}], each posted to the session's
//               stream n ms after the start and again after each reconnect,
//     "texture": "pixelbuffer" or "gpu": the frames are drawn into the texture of that kind that
//                the UI registered for the display, announced once per start by the Texture item
//                [2, display, gpu], instead of being posted as Rgba items (absent: Rgba items),
//     "gpu_texture_render": whether this machine renders GPU textures, the answer of
//                           main_has_gpu_texture_render (false),
//     "audit_server": the base URL of the session's audit server ("": none); the audit server
//                     of a kind is the base, "/api/audit/" and the kind,
//     "codecs": {"vp8", "av1", "h264", "h265": bool}, the codecs offered besides VP9 (none),
//     "resolutions": [{"width", "height"}], what the first display offers (its own size and the
//                    smaller of 1024 x 768 and 800 x 600),
//     "platform_additions": the "platform_additions" object of the peer info ({}),
//     "permissions": {name: bool}, replacing members of the opening "permission" event,
//     "file_root": the peer's home folder for file transfer (this user's home); a "Windows"
//                  peer shows it as drive C:, alone in its drive list "/"; its terminals start
//                  there too,
//     "transfer_rate": bytes a second its transfers go at, a slow link (0: unlimited),
//     "shell": the program a terminal of a terminal session runs in its pseudo-terminal
//              ("/bin/sh"),
//     "password": the connection password a session must give before the peer answers (none):
//                 a session added without it meets the box "input-password" and waits for a
//                 session_login with it ("re-input-password" for a wrong one),
//     "2fa_code": the code of the peer's second factor (none), asked with "input-2fa" after the
//                 password and answered by session_send2fa,
//     "os_login": {"user", "password"}, the administrator account of the peer (none): an
//                 administrator's terminal (IS_TERMINAL_ADMIN "Y") asks for it with
//                 "terminal-admin-login" (with the connection password too:
//                 "terminal-admin-login-password"), and an elevation with a logon checks it,
//     "trusted_devices": whether the peer offers to trust this device after a second factor
//                        (false).
//   "recent_peers", "lan_peers": [peer object], the peers of the recent sessions (the first
//                   run's recent store) and the discovered peers; a recent record's
//                   "remembered": true is a password the core remembers for that peer
//                   (main_peer_has_password; main_forget_password drops it), and its "alias" is
//                   the peer's option "alias" until main_set_peer_alias stores one in both,
//   "favorites": [ID], the favourites while none are stored; their records come from the
//                recent store,
//   "recent_ids": [ID], recent IDs the core has no record of (sent only in the load event's
//                 "ids"),
//   "online_peers": [ID], the peers that online queries find online,
//   "core_error": text, the core's error ("": none),
//   "update": {"version": text, "url": text, "release-prefix": text}, a newer release the
//             update check finds, and the address under which releases lie: only a download
//             URL below it is verified and downloaded ("": none is),
//   "installed", "installed_daemon": bool, whether the app and its system service are installed
//                (also true once this core installed the app),
//   "install-source": the folder whose files install_install_me copies (the folder of the
//                     running executable),
//   "macos_permissions": {"screen_recording", "accessibility", "input_monitoring":
//                        "granted" (default), "denied" or "after_prompt" (granted once asked
//                        with the prompt)},
//   "macos-permissions": {"screen-recording", "accessibility", "input-monitoring": bool
//                        (granted; true by default), "grant-after-prompt-ms": n}, the same
//                        permissions in the other form: one that is not granted becomes granted
//                        n ms (on the peers' clock) after the first query that asked with the
//                        prompt, as a user who then allows it in System Settings; without n a
//                        prompt grants nothing,
//   "connect_status": {"status_num": int (-1), "video_conn_count": int (0)},
//   "license": text, the licence text the About page shows after the copyright line (""),
//   "super_user_permission": bool, the answer of the system's administrator prompt (true),
//   "remote_mouse_input": bool, whether a controlling peer is moving this machine's mouse now,
//                         so that a check of the mouse time finds remote input (false),
//   "remove_wallpaper": bool, whether the wallpaper can be removed during sessions (false),
//   "privacy_mode_impls": [[key, label]], the privacy-mode implementations, the first one the
//                         default ([]),
//   "sound_inputs": [name], the sound input devices (none), "audio_loopback": bool, whether the
//                   system's own sound can be captured (false),
//   "has_vram": bool, whether video can be encoded in GPU memory (false),
//   "incoming": [{"after_ms": n, "client": a client record as the connection manager reads it,
//                 "events": [{"after_ms": n, "event": {"name": ..., ...}}]}], the connections
//               announced to the connection-manager window n ms after its cm_init (add_connection),
//               each followed by its events n ms after its announcement,
//   "can_elevate": bool, whether the service can be elevated for a client (false),
//   "taken-ids": [ID], the IDs the ID server already gives to other devices, which a change of
//                ID is refused,
//   "2fa-secret": text, the Base32 secret that every two-factor set-up gets instead of a random
//                 one of 20 bytes,
//   "trusted-devices": [{"id", "name", "platform": text, "expires_in_ms": n (0: never)}], the
//                      devices found trusted when the trusted-device store holds no grants yet.
// Without it the stand-in is an ordinary build without translations.
inline constexpr const char* kConfigurationVariable = "MAROVANE_STANDIN_CONFIG";

struct Language {
  std::string code;
  std::string name;
  std::map<std::string, std::string> texts;
};

struct ScriptedEvent {
  std::int64_t afterMs = 0;
  nlohmann::ordered_json event;
};

// An account of the peer's computer.
struct OsLogin {
  std::string user;
  std::string password;
};

// How the peer hands the UI its frames.
enum class FrameDelivery { Rgba, PixelbufferTexture, GpuTexture };

struct PeerConfiguration {
  std::string platform = "Windows";
  std::string version = "1.4.8";
  nlohmann::ordered_json displays = nlohmann::ordered_json::array({{{"x", 0},
                                                                     {"y", 0},
                                                                     {"width", 1280},
                                                                     {"height", 720},
                                                                     {"cursor_embedded", 0},
                                                                     {"original_width", 1280},
                                                                     {"original_height", 720},
                                                                     {"scaled_width", 1280}}});
  nlohmann::ordered_json cameras = nlohmann::ordered_json::array({{{"width", 640}, {"height", 480}}});
  int fps = 30;
  bool stamp = false;
  std::map<std::string, bool> toggles;
  bool defaultFlow = true;
  std::vector<ScriptedEvent> events;
  FrameDelivery frames = FrameDelivery::Rgba;
  bool gpuTextureRender = false;
  std::string auditServer;
  nlohmann::ordered_json codecs = nlohmann::ordered_json::object();
  nlohmann::ordered_json resolutions;  // null: made from the first display
  nlohmann::ordered_json platformAdditions = nlohmann::ordered_json::object();
  std::map<std::string, bool> permissions;
  std::string fileRoot;
  std::int64_t transferRate = 0;
  std::string shell = "/bin/sh";
  std::string password;
  std::string twoFactorCode;
  std::optional<OsLogin> osLogin;
  bool trustedDevices = false;
};

// How one macOS privacy permission answers: granted from the start, or granted a while after
// the first query that asked the system for its prompt, or never.
struct PermissionState {
  bool granted = true;
  // None: a prompt changes nothing.
  std::optional<std::int64_t> grantAfterPromptMs;
};

// This machine as the home page sees it: its peer lists, its state and its permissions.
struct HomeConfiguration {
  nlohmann::ordered_json recentPeers = nlohmann::ordered_json::array();
  std::vector<std::string> favorites;
  nlohmann::ordered_json lanPeers = nlohmann::ordered_json::array();
  std::vector<std::string> recentIds;
  std::vector<std::string> onlinePeers;
  std::string coreError;
  std::string updateVersion;
  std::string updateUrl;
  std::string releasePrefix;
  bool installed = false;
  std::string installSource;
  bool installedDaemon = false;
  // By permission name ("screen_recording", "accessibility", "input_monitoring"); a missing
  // name is granted.
  std::map<std::string, PermissionState> macosPermissions;
  int statusNum = -1;
  int videoConnCount = 0;
};

// What the settings pages read of this machine besides its options.
struct MachineConfiguration {
  std::string license;
  bool superUserPermission = true;
  bool remoteMouseInput = false;
  bool removeWallpaper = false;
  // Pairs of implementation key and label.
  std::vector<std::pair<std::string, std::string>> privacyModeImpls;
  std::vector<std::string> soundInputs;
  bool audioLoopback = false;
  bool hasVram = false;
};

// A device that the trusted-device store starts with.
struct TrustedDeviceSeed {
  std::string id;
  std::string name;
  std::string platform;
  std::int64_t expiresInMs = 0;  // 0: the trust never ends
};

// What the security settings meet besides the options: the ID server's taken IDs, a fixed
// two-factor secret and the devices trusted already.
struct SecurityConfiguration {
  std::vector<std::string> takenIds;
  std::string twoFactorSecret;  // Base32; "" for a random secret per set-up
  std::vector<TrustedDeviceSeed> trustedDevices;
};

// A connection from outside that the connection-manager window is told about.
struct IncomingConnection {
  std::int64_t afterMs = 0;
  nlohmann::ordered_json client;
  std::vector<ScriptedEvent> events;
};

// This machine as the controlled side: who connects, and what it can offer them.
struct ControlledConfiguration {
  std::vector<IncomingConnection> incoming;
  bool canElevate = false;
};

struct TestConfiguration {
  std::map<std::string, bool> buildFlags;
  std::vector<Language> languages;
  PeerConfiguration peer;
  HomeConfiguration home;
  MachineConfiguration machine;
  ControlledConfiguration controlled;
  SecurityConfiguration security;

  bool flag(const std::string& name) const {
    auto it = buildFlags.find(name);
    return it != buildFlags.end() && it->second;
  }
  const Language* language(const std::string& code) const;
};

// The configuration in force, read on first use: from the file the environment names, with
// its settings routed into the option maps. A file that cannot be used is logged and the
// ordinary build's configuration is used.
std::shared_ptr<const TestConfiguration> testConfiguration();
// Forgets it (and empties the option maps), so that the next use reads it again.
void forgetTestConfiguration();

}  // namespace marovane::standin
