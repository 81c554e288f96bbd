#include "sessions/session_registry.h"

namespace marovane::standin {

SessionKind kindOf(const SessionFlags& flags) {
  if (flags.fileTransfer) return SessionKind::kFileTransfer;
  if (flags.viewCamera) return SessionKind::kViewCamera;
  if (flags.portForward) return SessionKind::kPortForward;
  if (flags.rdp) return SessionKind::kRdp;
  if (flags.terminal) return SessionKind::kTerminal;
  return SessionKind::kRemoteDesktop;
}

SessionRegistry& SessionRegistry::instance() {
  static auto* registry = new SessionRegistry;  // outlives the worker thread at exit
  return *registry;
}

void SessionRegistry::add(const std::string& sessionId, std::string peerId, SessionKind kind) {
  std::lock_guard lock(mutex_);
  Session& session = sessions_[sessionId];
  session.peerId = std::move(peerId);
  session.kind = kind;
}

bool SessionRegistry::isRegistered(const std::string& sessionId, const std::string& peerId) {
  std::lock_guard lock(mutex_);
  auto it = sessions_.find(sessionId);
  return it != sessions_.end() && it->second.peerId == peerId;
}

std::size_t SessionRegistry::count(const std::string& peerId, std::int32_t kind) {
  std::lock_guard lock(mutex_);
  std::size_t found = 0;
  for (const auto& [id, session] : sessions_) {
    if (session.peerId == peerId && static_cast<std::int32_t>(session.kind) == kind) ++found;
  }
  return found;
}

std::optional<std::string> SessionRegistry::peerIdOf(const std::string& sessionId) {
  std::lock_guard lock(mutex_);
  auto it = sessions_.find(sessionId);
  return it == sessions_.end() ? std::nullopt : it->second.peerId;
}

std::optional<SessionKind> SessionRegistry::kindOf(const std::string& sessionId) {
  std::lock_guard lock(mutex_);
  auto it = sessions_.find(sessionId);
  if (it == sessions_.end() || !it->second.peerId) return std::nullopt;
  return it->second.kind;
}

void SessionRegistry::forget(const std::string& sessionId) {
  std::lock_guard lock(mutex_);
  sessions_.erase(sessionId);
}

void SessionRegistry::clear() {
  std::lock_guard lock(mutex_);
  sessions_.clear();
}

}  // namespace marovane::standin
