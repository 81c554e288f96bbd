#include "common/rendezvous_latency.h"

#include <boost/asio/io_context.hpp>

#include "config/rendezvous.h"
#include "log/log.h"
#include "socket_client/address_text.h"
#include "socket_client/stream_connect/connect_stream.h"

namespace marovane::common {
namespace {

constexpr std::uint64_t kTimeoutMs = 18'000;
constexpr std::size_t kSmallestTestedList = 2;

}  // namespace

void run_rendezvous_latency_test() {
  try {
    asio::io_context io(1);
    const std::vector<std::string> servers = vqx::config::get_rendezvous_servers();
    if (servers.size() < kSmallestTestedList) return;
    for (const std::string& server : servers) asio::co_spawn(io, measure_rendezvous_latency(server), asio::detached);
    io.run();
    vqx::config::reset_rendezvous_latencies();
  } catch (const std::exception& error) {
    VQX_ERROR(vqx::log::get("libmarovane::common"), "rendezvous server test: {}", error.what());
  }
}

asio::awaitable<void> measure_rendezvous_latency(std::string server) {
  const auto start = std::chrono::steady_clock::now();
  const std::string target = vqx::socket_client::host_with_default_port(server, vqx::config::kRendezvousPort);
  std::int64_t latency = -1;
  auto stream = co_await vqx::socket_client::connect_stream(target, kTimeoutMs);
  if (stream) {
    const auto elapsed = std::chrono::steady_clock::now() - start;
    latency = std::max<std::int64_t>(0, std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count());
  }
  vqx::config::update_rendezvous_latency(server, latency);
}

}  // namespace marovane::common
