// The tunnels of port-forward sessions and the peers' stored records that list them.

#include <stdexcept>

#include "behaviours/define.h"
#include "sessions/peer_records.h"
#include "sessions/port_forwards.h"
#include "sessions/session_registry.h"
#include "standin/core_state.h"
#include "log/log.h"

namespace marovane::standin {

namespace {

constexpr const char* kStandinError = "STANDIN_ERROR";
// Where the peer's remote-desktop service listens.
constexpr std::uint16_t kRdpPort = 3389;

std::string peerOfSession(const std::string& sessionId) {
  auto peer = SessionRegistry::instance().peerIdOf(sessionId);
  if (!peer) throw OperationFailure(kStandinError, "no session " + sessionId);
  return *peer;
}

std::uint16_t port(std::int32_t value, const char* what) {
  if (value < 1 || value > 65535) throw OperationFailure(kStandinError, std::string("invalid ") + what);
  return static_cast<std::uint16_t>(value);
}

}  // namespace

void openStoredTunnels(const std::string& sessionId) {
  if (SessionRegistry::instance().kindOf(sessionId) != SessionKind::kPortForward ||
      SessionRegistry::instance().isRdp(sessionId)) {
    return;
  }
  const auto peer = SessionRegistry::instance().peerIdOf(sessionId);
  for (const StoredTunnel& tunnel : PeerRecords::instance().tunnels(*peer)) {
    if (tunnel.localPort < 1 || tunnel.localPort > 65535 || tunnel.remotePort < 1 || tunnel.remotePort > 65535) {
      continue;
    }
    try {
      PortForwards::instance().open(sessionId, static_cast<std::uint16_t>(tunnel.localPort), tunnel.remoteHost,
                                    static_cast<std::uint16_t>(tunnel.remotePort));
    } catch (const std::exception& error) {
      vqx::log::get("libmarovane")->error("Failed to listen on port {} for peer {}: {}", tunnel.localPort, *peer,
                                          error.what());
    }
  }
}

void definePortForwards() {
  define<Op::main_get_peer_sync>([](const auto& args) -> Json { return PeerRecords::instance().record(args.id).dump(); });
  define<Op::session_add_port_forward>([](const auto& args) -> Json {
    const std::string peer = peerOfSession(args.sessionId);
    const std::uint16_t local = port(args.localPort, "local port");
    const std::uint16_t remote = port(args.remotePort, "remote port");
    // Listening comes first: a port that cannot be bound stores nothing.
    try {
      PortForwards::instance().open(args.sessionId, local, args.remoteHost, remote);
    } catch (const std::exception& error) {
      throw OperationFailure(kStandinError, error.what());
    }
    PeerRecords::instance().addTunnel(peer, {args.localPort, args.remoteHost, args.remotePort});
    return nullptr;
  });
  define<Op::session_remove_port_forward>([](const auto& args) -> Json {
    const std::string peer = peerOfSession(args.sessionId);
    if (args.localPort >= 1 && args.localPort <= 65535) {
      PortForwards::instance().close(args.sessionId, static_cast<std::uint16_t>(args.localPort));
    }
    PeerRecords::instance().removeTunnel(peer, args.localPort);
    return nullptr;
  });
  // No RDP client runs here: the tunnel it would use opens, and the journal shows the start.
  define<Op::session_new_rdp>([](const auto& args) -> Json {
    peerOfSession(args.sessionId);
    std::uint16_t local = 0;
    try {
      local = PortForwards::instance().open(args.sessionId, 0, "127.0.0.1", kRdpPort);
    } catch (const std::exception& error) {
      throw OperationFailure(kStandinError, error.what());
    }
    CoreState::instance().record("rdp_client_start", {{"sessionId", args.sessionId},
                                                      {"address", "127.0.0.1:" + std::to_string(local)}});
    return nullptr;
  });
}

}  // namespace marovane::standin
