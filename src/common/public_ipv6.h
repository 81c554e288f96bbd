#pragma once

#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/result.h"
#include <boost/asio/ip/udp.hpp>

#include "stream/asio.h"

// The public IPv6 probe: which source address the system would use towards a public IPv6 host
// (the local step), then which address public STUN servers see over IPv6 (the STUN step). The
// answer is kept in PublicIpv6Cache; a probe within 60 s of the last one is skipped.
namespace marovane::common {

namespace asio = boost::asio;

// How long the STUN step waits for a first answer.
inline constexpr std::chrono::milliseconds kIpv6StunDeadline{5000};

// Where the probe sends: the STUN servers as "host:port" texts, in the order they are asked,
// and the resolver whose address the local step "connects" to (nothing is sent to it); and how
// long the STUN step waits for them, which tests shorten.
struct Ipv6ProbeEndpoints {
  std::vector<std::string> stun_servers;
  asio::ip::udp::endpoint resolver;
  std::chrono::milliseconds stun_deadline = kIpv6StunDeadline;
};

// The built-in STUN servers (default_ice_servers without "stun:") and a public resolver.
Ipv6ProbeEndpoints default_ipv6_probe_endpoints();
// Binds the endpoints at start; tests and ipc_serve --stun bind loopback ones.
void bind_ipv6_probe_endpoints(Ipv6ProbeEndpoints endpoints);
Ipv6ProbeEndpoints ipv6_probe_endpoints();

struct PublicIpv6Cache {
  std::mutex mutex;
  std::optional<asio::ip::udp::endpoint> address;  // never cleared
  std::optional<std::chrono::steady_clock::time_point> probed_at;
};
PublicIpv6Cache& public_ipv6_cache();

// The probe thread's body: its own scheduler, the local step, then the STUN step.
void run_public_ipv6_probe();

// The rate check and the local step; false when the probe is skipped.
bool probe_public_ipv6_local();

// The STUN step: every server asked at once under one deadline (5 s); the first answer (the
// earliest listed of those ready together) is kept, with port 0.
asio::awaitable<void> probe_public_ipv6_stun();

// One server: the address it sees (IPv6 only) and the server text, or why not.
asio::awaitable<vqx::Result<std::pair<asio::ip::udp::endpoint, std::string>, std::string>> query_stun_ipv6(
    std::string server);

// Whether an address lies in 2000::/3, the public unicast range.
bool is_public_ipv6(const asio::ip::address& address);

// Forgets the address and the time of the last probe (tests only).
void reset_public_ipv6_cache_for_tests();

}  // namespace marovane::common
