#include "common/public_ipv6.h"

#include <sstream>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/udp.hpp>

#include "common/stun_binding.h"
#include "log/log.h"
#include "platform/clock.h"
#include "webrtc/ice_servers.h"

namespace marovane::common {
namespace {

using udp = asio::ip::udp;
using QueryResult = vqx::Result<std::pair<udp::endpoint, std::string>, std::string>;

constexpr auto kProbeSpacing = std::chrono::seconds(60);
constexpr auto kRetransmit = std::chrono::seconds(1);
constexpr auto kQueryLimit = std::chrono::seconds(10);

auto common_log() { return vqx::log::get("libmarovane::common"); }

struct Bound {
  std::mutex mutex;
  std::optional<Ipv6ProbeEndpoints> endpoints;
};
Bound& bound() {
  static Bound instance;
  return instance;
}

template <class T>
std::string text_of(const T& value) {
  std::ostringstream text;
  text << value;
  return text.str();
}

// One query's socket, timer and resolver, so that the race can cancel it.
struct Query {
  explicit Query(const asio::any_io_executor& executor) : socket(executor), timer(executor), resolver(executor) {}
  void cancel() {
    cancelled = true;
    boost::system::error_code ignored;
    socket.close(ignored);
    timer.cancel();
    resolver.cancel();
  }
  udp::socket socket;
  asio::steady_timer timer;
  udp::resolver resolver;
  bool cancelled = false;
  bool timed_out = false;  // the current wait for an answer ran out
};

// "host:port" or "[v6]:port" split into its host (without brackets) and port.
std::pair<std::string, std::string> split_server(const std::string& server) {
  if (server.starts_with('[')) {
    const auto close = server.find("]:");
    if (close != std::string::npos) return {server.substr(1, close - 1), server.substr(close + 2)};
  }
  const auto colon = server.rfind(':');
  if (colon == std::string::npos) return {server, {}};
  return {server.substr(0, colon), server.substr(colon + 1)};
}

asio::awaitable<QueryResult> run_query(std::string server, std::shared_ptr<Query> query) {
  boost::system::error_code error;
  query->socket.open(udp::v6(), error);
  if (!error) query->socket.bind({asio::ip::address_v6::any(), 0}, error);
  if (error) co_return QueryResult::failure(error.message());
  const auto [host, port] = split_server(server);
  auto resolved = co_await query->resolver.async_resolve(host, port, asio::redirect_error(asio::use_awaitable, error));
  if (error) co_return QueryResult::failure(error.message());
  std::optional<udp::endpoint> target;
  for (const auto& entry : resolved) {
    if (entry.endpoint().address().is_v6()) {
      target = entry.endpoint();
      break;
    }
  }
  if (!target) co_return QueryResult::failure("Failed to resolve STUN ipv6 server address: " + server);

  StunBinding binding;
  const std::vector<std::uint8_t> request = binding.request();
  const auto give_up = std::chrono::steady_clock::now() + kQueryLimit;
  std::array<std::uint8_t, 2048> datagram{};
  while (!query->cancelled) {
    co_await query->socket.async_send_to(asio::buffer(request), *target, asio::redirect_error(asio::use_awaitable, error));
    if (error) co_return QueryResult::failure(error.message());
    // Wait for our answer until the next retransmission is due.
    const auto retransmit_at = std::min(std::chrono::steady_clock::now() + kRetransmit, give_up);
    query->timer.expires_at(retransmit_at);
    query->timed_out = false;
    query->timer.async_wait([query](const boost::system::error_code& expired) {
      if (expired) return;
      query->timed_out = true;
      boost::system::error_code ignored;
      query->socket.cancel(ignored);
    });
    for (;;) {
      udp::endpoint sender;
      const std::size_t size = co_await query->socket.async_receive_from(
          asio::buffer(datagram), sender, asio::redirect_error(asio::use_awaitable, error));
      if (error) break;
      const StunBinding::Reading reading = binding.read({datagram.data(), size});
      if (reading.kind == StunBinding::Read::NotOurs) continue;
      query->timer.cancel();
      if (reading.kind == StunBinding::Read::Error) co_return QueryResult::failure(reading.error);
      if (!reading.mapped.address().is_v6()) {
        co_return QueryResult::failure("STUN server returned non-IPv6 address: " + text_of(reading.mapped));
      }
      co_return QueryResult::success({reading.mapped, server});
    }
    if (query->cancelled) break;
    if (!query->timed_out) co_return QueryResult::failure(error.message());
    if (std::chrono::steady_clock::now() >= give_up) co_return QueryResult::failure("STUN request timed out");
  }
  co_return QueryResult::failure("cancelled");
}

void store_address(const udp::endpoint& address) {
  std::lock_guard lock(public_ipv6_cache().mutex);
  public_ipv6_cache().address = address;
}

}  // namespace

Ipv6ProbeEndpoints default_ipv6_probe_endpoints() {
  Ipv6ProbeEndpoints endpoints;
  for (const std::string& url : vqx::webrtc::default_ice_servers()) {
    if (url.starts_with("stun:")) endpoints.stun_servers.push_back(url.substr(5));
  }
  // A public DNS resolver; the local step only lets the system pick a source address for it.
  endpoints.resolver = udp::endpoint(asio::ip::make_address("2620:fe::fe"), 53);
  return endpoints;
}

void bind_ipv6_probe_endpoints(Ipv6ProbeEndpoints endpoints) {
  std::lock_guard lock(bound().mutex);
  bound().endpoints = std::move(endpoints);
}

Ipv6ProbeEndpoints ipv6_probe_endpoints() {
  std::lock_guard lock(bound().mutex);
  return bound().endpoints.value_or(default_ipv6_probe_endpoints());
}

PublicIpv6Cache& public_ipv6_cache() {
  static PublicIpv6Cache cache;
  return cache;
}

void reset_public_ipv6_cache_for_tests() {
  std::lock_guard lock(public_ipv6_cache().mutex);
  public_ipv6_cache().address.reset();
  public_ipv6_cache().probed_at.reset();
}

bool is_public_ipv6(const asio::ip::address& address) {
  return address.is_v6() && (address.to_v6().to_bytes()[0] & 0xE0) == 0x20;
}

bool probe_public_ipv6_local() {
  {
    PublicIpv6Cache& cache = public_ipv6_cache();
    std::lock_guard lock(cache.mutex);
    const auto now = platform::clock().now();
    if (cache.probed_at &&
        (now < *cache.probed_at ||
         std::chrono::duration_cast<std::chrono::seconds>(now - *cache.probed_at) < kProbeSpacing)) {
      return false;
    }
    cache.probed_at = now;
  }
  asio::io_context io;
  udp::socket socket(io);
  boost::system::error_code error;
  socket.open(udp::v6(), error);
  if (!error) socket.bind({asio::ip::address_v6::any(), 0}, error);
  if (!error) socket.connect(ipv6_probe_endpoints().resolver, error);
  udp::endpoint local;
  if (!error) local = socket.local_endpoint(error);
  if (error) {
    VQX_WARN(common_log(), "Failed to bind IPv6 socket: {}", error.message());
  } else if (is_public_ipv6(local.address())) {
    store_address(local);
    VQX_DEBUG(common_log(), "Found public IPv6 address locally: {}", text_of(local));
  }
  return true;
}

asio::awaitable<void> probe_public_ipv6_stun() {
  const auto executor = co_await asio::this_coro::executor;
  const Ipv6ProbeEndpoints endpoints = ipv6_probe_endpoints();
  const std::vector<std::string>& servers = endpoints.stun_servers;
  struct Race {
    explicit Race(const asio::any_io_executor& executor, std::size_t count) : wake(executor), results(count) {}
    asio::steady_timer wake;
    std::vector<std::optional<QueryResult>> results;
    std::size_t finished = 0;
    std::string last_failure;
  };
  if (servers.empty()) {
    VQX_ERROR(common_log(), "Failed to get public IPv6 address: no STUN server");
    co_return;
  }
  auto race = std::make_shared<Race>(executor, servers.size());
  std::vector<std::shared_ptr<Query>> queries;
  const auto deadline = std::chrono::steady_clock::now() + endpoints.stun_deadline;
  race->wake.expires_at(deadline);
  for (std::size_t i = 0; i < servers.size(); ++i) {
    auto query = std::make_shared<Query>(executor);
    queries.push_back(query);
    asio::co_spawn(
        executor,
        [race, query, i, server = servers[i]]() -> asio::awaitable<void> {
          auto result = co_await run_query(server, query);
          if (!result && !query->cancelled) race->last_failure = result.error();
          race->results[i] = std::move(result);
          ++race->finished;
          race->wake.cancel();
        },
        asio::detached);
  }
  const auto cancel_all = [&queries] {
    for (const auto& query : queries) query->cancel();
  };
  for (;;) {
    boost::system::error_code error;
    co_await race->wake.async_wait(asio::redirect_error(asio::use_awaitable, error));
    // Of the answers that are in, the earliest listed server's wins.
    for (const auto& result : race->results) {
      if (!result || !*result) continue;
      cancel_all();
      const udp::endpoint address((*result)->first.address(), 0);
      store_address(address);
      VQX_DEBUG(common_log(), "Found public IPv6 address via STUN server {}: {}", (*result)->second, text_of(address));
      co_return;
    }
    if (race->finished == servers.size()) {
      VQX_ERROR(common_log(), "Failed to get public IPv6 address: {}", race->last_failure);
      co_return;
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      cancel_all();
      VQX_WARN(common_log(), "No STUN server answered for IPv6 within {}ms", endpoints.stun_deadline.count());
      co_return;
    }
  }
}

asio::awaitable<QueryResult> query_stun_ipv6(std::string server) {
  auto query = std::make_shared<Query>(co_await asio::this_coro::executor);
  co_return co_await run_query(std::move(server), query);
}

void run_public_ipv6_probe() {
  try {
    asio::io_context io(1);
    if (!probe_public_ipv6_local()) return;
    asio::co_spawn(io, probe_public_ipv6_stun(), asio::detached);
    io.run();
  } catch (const std::exception& error) {
    VQX_ERROR(common_log(), "public IPv6 probe: {}", error.what());
  }
}

}  // namespace marovane::common
