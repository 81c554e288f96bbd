// The per-peer options of a session: a session registered for a peer reads and writes the peer
// scope of the option file (the store that main_get_peer_option reads), so what one session
// stores comes back in the next session to that peer. A session that was never added keeps its
// own options in memory.

#include <string>

#include "behaviours/define.h"
#include "behaviours/option_file.h"
#include "config/option_key_names.h"
#include "sessions/session_peer_options.h"
#include "sessions/session_registry.h"

namespace marovane::standin {

namespace {

constexpr std::int32_t kTrackpadSpeed = 100;

}  // namespace

std::string peerOption(const std::string& sessionId, const std::string& key) {
  if (auto peer = SessionRegistry::instance().peerIdOf(sessionId))
    return OptionFile::instance().get(OptionFile::Scope::Peer, *peer, key);
  return SessionRegistry::instance().withSettings(sessionId, [&](SessionSettings& settings) {
    auto it = settings.options.find(key);
    return it == settings.options.end() ? std::string() : it->second;
  });
}

void setPeerOption(const std::string& sessionId, const std::string& key, const std::string& value) {
  if (auto peer = SessionRegistry::instance().peerIdOf(sessionId)) {
    OptionFile::instance().set(OptionFile::Scope::Peer, *peer, key, value);
    return;
  }
  SessionRegistry::instance().withSettings(sessionId, [&](SessionSettings& settings) {
    if (value.empty()) {
      settings.options.erase(key);
    } else {
      settings.options[key] = value;
    }
  });
}

void defineSessionPeerOptions() {
  define<Op::session_get_option>([](const auto& args) -> Json {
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
