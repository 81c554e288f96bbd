// The per-peer options of a session: a session registered for a peer reads and writes the peer
// scope of the option file (the store that main_get_peer_option reads), so what one session
// stores comes back in the next session to that peer. A session that was never added keeps its
// own options in memory.

#include <optional>
#include <string>

#include "behaviours/define.h"
#include "behaviours/option_file.h"
#include "config/option_key_names.h"
#include "config/stored_secret.h"
#include "sessions/session_peer_options.h"
#include "sessions/session_registry.h"

namespace marovane::standin {

namespace {

constexpr std::int32_t kTrackpadSpeed = 100;

// The password of the peer's computer account that a session types: kept in the stored-secret
// form, never in the clear.
constexpr const char* kOsPassword = "os-password";
// Options whose empty value is an answer of its own ("" turns auto-login off), kept apart from
// an option never set.
bool keepsEmpty(const std::string& key) { return key == "auto-login"; }

std::optional<std::string> storedOption(const std::string& sessionId, const std::string& key) {
  if (auto peer = SessionRegistry::instance().peerIdOf(sessionId))
    return OptionFile::instance().find(OptionFile::Scope::Peer, *peer, key);
  return SessionRegistry::instance().withSettings(sessionId, [&](SessionSettings& settings) -> std::optional<std::string> {
    auto it = settings.options.find(key);
    if (it == settings.options.end()) return std::nullopt;
    return it->second;
  });
}

void storeOption(const std::string& sessionId, const std::string& key, const std::string& value) {
  if (auto peer = SessionRegistry::instance().peerIdOf(sessionId)) {
    OptionFile::instance().set(OptionFile::Scope::Peer, *peer, key, value, keepsEmpty(key));
    return;
  }
  SessionRegistry::instance().withSettings(sessionId, [&](SessionSettings& settings) {
    if (value.empty() && !keepsEmpty(key)) {
      settings.options.erase(key);
    } else {
      settings.options[key] = value;
    }
  });
}

}  // namespace

std::string peerOption(const std::string& sessionId, const std::string& key) {
  const std::string stored = storedOption(sessionId, key).value_or(std::string());
  if (key == kOsPassword && !stored.empty()) return vqx::config::open_stored_secret(stored, kOsPassword).value;
  return stored;
}

void setPeerOption(const std::string& sessionId, const std::string& key, const std::string& value) {
  if (key == kOsPassword) {
    const std::string previous = storedOption(sessionId, key).value_or(std::string());
    storeOption(sessionId, key, value.empty() ? std::string() : vqx::config::secret_to_store(value, previous, kOsPassword));
    return;
  }
  storeOption(sessionId, key, value);
}

void defineSessionPeerOptions() {
  define<Op::session_get_option>([](const auto& args) -> Json {
    if (keepsEmpty(args.arg)) {
      const std::optional<std::string> stored = storedOption(args.sessionId, args.arg);
      return stored ? Json(*stored) : Json(nullptr);
    }
    const std::string value = peerOption(args.sessionId, args.arg);
    return value.empty() ? Json(nullptr) : Json(value);
  });
  define<Op::session_peer_option>([](const auto& args) -> Json {
    setPeerOption(args.sessionId, args.name, args.value);
    return nullptr;
  });
  // The peer's "trackpad-speed" option, else the default speed.
  define<Op::session_get_trackpad_speed>([](const auto& args) -> Json {
    const std::string stored = peerOption(args.sessionId, std::string(vqx::config::option_keys::kTrackpadSpeed));
    if (stored.empty()) return kTrackpadSpeed;
    try {
      return std::stoi(stored);
    } catch (const std::exception&) {
      return nullptr;
    }
  });
}

}  // namespace marovane::standin
