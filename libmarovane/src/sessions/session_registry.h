#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace marovane::standin {

// The kind of a session as peer_get_sessions_count numbers it: the index of the UI's ConnType
// member. An RDP session is added with both the port-forward and the RDP flag and is counted
// as a port forward, as the UI counts it; kRdp is only a session added with the RDP flag alone.
enum class SessionKind : std::int32_t {
  kRemoteDesktop = 0,
  kFileTransfer = 1,
  kPortForward = 2,
  kRdp = 3,
  kTerminal = 4,
  kViewCamera = 5,
};

struct SessionFlags {
  bool fileTransfer = false;
  bool viewCamera = false;
  bool portForward = false;
  bool rdp = false;
  bool terminal = false;
};
SessionKind kindOf(const SessionFlags& flags);

// What the UI sets and reads per session, kept in memory for the session's life.
struct SessionSettings {
  std::string keyboardMode = "map";
  std::map<std::string, std::string> uiOptions;
  std::map<std::string, std::string> options;
  std::map<std::string, bool> toggles;  // only those flipped; the rest answer the configured value
  std::string viewStyle;  // "" until set: the user default answers
  std::string scrollStyle = "scrollauto";
  std::int32_t edgeScrollEdgeThickness = 100;
  std::string imageQuality = "balanced";
  bool recording = false;  // between a started and a stopped session_record_screen
  // What the session must still pass before its peer answers (session_login.cpp).
  bool needsPassword = false;
  bool needsSecondFactor = false;
  bool needsOsLogin = false;
  std::string lastAuditNote;
};

// The sessions the UI registered (session_add_sync) and each session's settings. Settings of a
// session that was never added (a stream opened for it) are kept all the same.
class SessionRegistry {
 public:
  static SessionRegistry& instance();

  // `rdp`: added with the RDP flag (a port forward to the peer's remote-desktop service).
  void add(const std::string& sessionId, std::string peerId, SessionKind kind, bool rdp = false);
  bool isRegistered(const std::string& sessionId, const std::string& peerId);
  std::size_t count(const std::string& peerId, std::int32_t kind);
  // The peer the session was registered for; none for a session that was never added.
  std::optional<std::string> peerIdOf(const std::string& sessionId);
  // The kind the session was registered with; none for a session that was never added.
  std::optional<SessionKind> kindOf(const std::string& sessionId);
  bool isRdp(const std::string& sessionId);

  // Runs f on the session's settings under the lock; f must not call back into the registry.
  template <typename F>
  auto withSettings(const std::string& sessionId, F f) {
    std::lock_guard lock(mutex_);
    return f(sessions_[sessionId].settings);
  }

  void forget(const std::string& sessionId);
  void clear();

 private:
  SessionRegistry() = default;

  struct Session {
    std::optional<std::string> peerId;  // set when registered
    SessionKind kind = SessionKind::kRemoteDesktop;
    bool rdp = false;
    SessionSettings settings;
  };

  std::mutex mutex_;  // guards sessions_
  std::map<std::string, Session> sessions_;
};

}  // namespace marovane::standin
