#include "sessions/session_login.h"

#include <cstdlib>

#include "behaviours/define.h"
#include "behaviours/option_file.h"
#include "behaviours/test_configuration.h"
#include "config/stored_secret.h"
#include "sessions/peer_flow.h"

namespace marovane::standin {

namespace {

// What the peer keeps of a session that asked it to remember the password: the choice, and the
// password in the stored-secret form, never in the clear.
constexpr const char* kRememberKey = "remember";
constexpr const char* kRememberedPasswordKey = "remembered-password";

struct LoginSteps {
  bool password = false;
  bool secondFactor = false;
  bool osLogin = false;
  bool any() const { return password || secondFactor || osLogin; }
};

Json messageBox(const std::string& type, const std::string& title, const std::string& text) {
  return Json{{"name", "msgbox"}, {"type", type}, {"title", title}, {"text", text}, {"link", ""}};
}

LoginSteps stepsOf(const std::string& sessionId) {
  return SessionRegistry::instance().withSettings(sessionId, [](SessionSettings& s) {
    return LoginSteps{s.needsPassword, s.needsSecondFactor, s.needsOsLogin};
  });
}

bool rememberedPasswordIs(const std::string& peerId, const std::string& password) {
  const std::string stored = OptionFile::instance().get(OptionFile::Scope::Peer, peerId, kRememberedPasswordKey);
  if (stored.empty()) return false;
  return vqx::config::open_stored_secret(stored, kRememberedPasswordKey).value == password;
}

void rememberPassword(const std::string& peerId, const std::string& password, bool remember) {
  OptionFile& options = OptionFile::instance();
  if (!remember) {
    options.set(OptionFile::Scope::Peer, peerId, kRememberKey, "");
    options.set(OptionFile::Scope::Peer, peerId, kRememberedPasswordKey, "");
    return;
  }
  const std::string previous = options.get(OptionFile::Scope::Peer, peerId, kRememberedPasswordKey);
  options.set(OptionFile::Scope::Peer, peerId, kRememberKey, "Y");
  options.set(OptionFile::Scope::Peer, peerId, kRememberedPasswordKey,
              vqx::config::secret_to_store(password, previous, kRememberedPasswordKey));
}

bool terminalAdministrator() {
  const char* value = std::getenv("IS_TERMINAL_ADMIN");
  return value != nullptr && std::string(value) == "Y";
}

// After an answer: the next question, or the peer's start once none is left.
void goOn(const std::string& sessionId) {
  if (auto prompt = loginPrompt(sessionId)) {
    postSessionEvent(sessionId, *prompt);
  } else {
    restartSessionPeers(sessionId);
  }
}

}  // namespace

void recordLoginSteps(const std::string& sessionId, const std::string& peerId, SessionKind kind,
                      const std::string& password) {
  const auto configuration = testConfiguration();
  const PeerConfiguration& peer = configuration->peer;
  LoginSteps steps;
  steps.password = !peer.password.empty() && password != peer.password && !rememberedPasswordIs(peerId, peer.password);
  steps.secondFactor = !peer.twoFactorCode.empty();
  steps.osLogin = peer.osLogin.has_value() && kind == SessionKind::kTerminal && terminalAdministrator();
  SessionRegistry::instance().withSettings(sessionId, [&](SessionSettings& s) {
    s.needsPassword = steps.password;
    s.needsSecondFactor = steps.secondFactor;
    s.needsOsLogin = steps.osLogin;
  });
}

std::optional<Json> loginPrompt(const std::string& sessionId) {
  const LoginSteps steps = stepsOf(sessionId);
  if (steps.osLogin && steps.password) return messageBox("terminal-admin-login-password", "Password Required", "");
  if (steps.osLogin) return messageBox("terminal-admin-login", "Password Required", "");
  if (steps.password) return messageBox("input-password", "Password Required", "");
  if (steps.secondFactor) return messageBox("input-2fa", "2FA", "");
  return std::nullopt;
}

void defineSessionLogin() {
  define<Op::session_login>([](const auto& args) -> Json {
    const LoginSteps owed = stepsOf(args.sessionId);
    if (!owed.password && !owed.osLogin) return nullptr;
    const auto configuration = testConfiguration();
    const PeerConfiguration& peer = configuration->peer;
    const bool passwordRight = !owed.password || args.password == peer.password;
    const bool accountRight =
        !owed.osLogin || (peer.osLogin && args.osUsername == peer.osLogin->user && args.osPassword == peer.osLogin->password);
    if (!passwordRight) {
      postSessionEvent(args.sessionId, messageBox("re-input-password", "Wrong Password", "Do you want to enter again?"));
      return nullptr;
    }
    if (owed.password) {
      if (auto peerId = SessionRegistry::instance().peerIdOf(args.sessionId)) rememberPassword(*peerId, args.password, args.remember);
    }
    SessionRegistry::instance().withSettings(args.sessionId, [&](SessionSettings& s) {
      s.needsPassword = false;
      if (accountRight) s.needsOsLogin = false;
    });
    goOn(args.sessionId);
    return nullptr;
  });
  define<Op::session_send2fa>([](const auto& args) -> Json {
    // The code is the answer only once the password and the account were given.
    const LoginSteps owed = stepsOf(args.sessionId);
    if (!owed.secondFactor || owed.password || owed.osLogin) return nullptr;
    if (args.code != testConfiguration()->peer.twoFactorCode) {
      postSessionEvent(args.sessionId, messageBox("input-2fa", "Wrong 2FA Code", ""));
      return nullptr;
    }
    SessionRegistry::instance().withSettings(args.sessionId, [](SessionSettings& s) { s.needsSecondFactor = false; });
    goOn(args.sessionId);
    return nullptr;
  });
  define<Op::session_get_remember>([](const auto& args) -> Json {
    const auto peerId = SessionRegistry::instance().peerIdOf(args.sessionId);
    if (!peerId) return nullptr;
    return OptionFile::instance().get(OptionFile::Scope::Peer, *peerId, kRememberKey) == "Y";
  });
  define<Op::session_get_enable_trusted_devices>(
      [](const auto&) -> Json { return testConfiguration()->peer.trustedDevices; });
}

}  // namespace marovane::standin
