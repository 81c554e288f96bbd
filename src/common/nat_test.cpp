#include "common/nat_test.h"

#include <array>
#include <atomic>
#include <system_error>
#include <thread>

#include <boost/asio/io_context.hpp>

#include "common/own_scheduler.h"
#include "common/public_ipv6.h"
#include "config/config.h"
#include "config/config2.h"
#include "config/option_key_names.h"
#include "config/rendezvous.h"
#include "ipc/channel/option_exchange.h"
#include "log/log.h"
#include "platform/clock.h"
#include "socket_client/address_text.h"
#include "socket_client/connect.h"

namespace marovane::common {
namespace {

using vqx::config::Config;

constexpr std::uint64_t kTimeoutMs = 18'000;
constexpr int kMaxWaitSeconds = 300;

auto common_log() { return vqx::log::get("libmarovane::common"); }

std::atomic<bool>& running() {
  static std::atomic<bool> flag{false};
  return flag;
}

const char* nat_type_name(std::int32_t type) {
  switch (type) {
    case vqx::config::ASYMMETRIC:
      return "ASYMMETRIC";
    case vqx::config::SYMMETRIC:
      return "SYMMETRIC";
    default:
      return "UNKNOWN_NAT";
  }
}

}  // namespace

bool is_direct_connection_mode() {
  return !Config::get_socks() && Config::get_option(vqx::config::option_keys::kAllowWebsocket) != "Y";
}

void retest_nat_if_mode_changed(bool before, const std::function<void()>& start) {
  if (is_direct_connection_mode() != before && start) start();
}

void start_nat_type_test() {
  // A thread that cannot be made only means that its part does not run.
  try {
    std::thread(run_public_ipv6_probe).detach();
  } catch (const std::system_error& error) {
    VQX_ERROR(common_log(), "failed to start the public IPv6 probe: {}", error.what());
  }
  try {
    std::thread(run_nat_type_test).detach();
  } catch (const std::system_error& error) {
    VQX_ERROR(common_log(), "failed to start the NAT type test: {}", error.what());
  }
}

bool nat_test_running() { return running().load(); }

void run_nat_type_test() {
  if (running().exchange(true)) return;
  // Whatever ends the loop, the flag goes with it.
  struct ClearFlag {
    ~ClearFlag() { running().store(false); }
  } clear;
  try {
    (void)run_on_own_scheduler(ipc::get_socks_ws_async());
    if (!is_direct_connection_mode()) {
      Config::set_nat_type(vqx::config::SYMMETRIC);
      return;
    }
    int wait = 0;
    for (;;) {
      auto outcome = run_on_own_scheduler(test_nat_type_once());
      if (!outcome) VQX_ERROR(common_log(), "test nat: {}", outcome.error());
      if (outcome && *outcome) return;
      if (Config::get_nat_type() != vqx::config::UNKNOWN_NAT) return;
      wait = std::min(2 * wait + 1, kMaxWaitSeconds);
      platform::clock().sleep_for(std::chrono::seconds(wait));
    }
  } catch (const std::exception& error) {
    // A scheduler that could not be made, or a task that ended abnormally: the test stops.
    VQX_ERROR(common_log(), "test nat: {}", error.what());
  }
}

std::array<std::string, 2> nat_test_targets(const std::string& server) {
  return {server, vqx::socket_client::offset_port(server, -1)};
}

asio::awaitable<vqx::Result<bool, std::string>> test_nat_type_once() {
  using Outcome = vqx::Result<bool, std::string>;
  VQX_INFO(common_log(), "Testing nat ...");
  const auto start = std::chrono::steady_clock::now();
  const std::array<std::string, 2> targets = nat_test_targets(vqx::config::get_rendezvous_server());
  vqx::protos::NatTestRequest request;
  request.serial = Config::get_serial();
  const vqx::protos::RendezvousEnvelope envelope(request);
  std::optional<asio::ip::tcp::endpoint> local;
  std::array<std::int32_t, 2> ports{};
  for (int i = 0; i < 2; ++i) {
    // The first connection's port is its own: a port that the connect picked could be shared
    // with other connections of the machine, and the second connection could not bind it.
    auto stream = co_await vqx::socket_client::connect_tcp(targets[static_cast<std::size_t>(i)], local, kTimeoutMs,
                                                           vqx::tcp::LocalPort::Own);
    if (!stream) co_return Outcome::failure(stream.error().message());
    if (i == 0) {
      local = stream->transport().local_address().value_or(asio::ip::tcp::endpoint(asio::ip::address_v4::any(), 0));
      Config::set_option(std::string(vqx::config::option_keys::kLocalIpAddr), local->address().to_string());
    }
    if (auto sent = co_await stream->send(envelope); !sent) co_return Outcome::failure(sent.error().message());
    auto answer = co_await read_nat_test_reply(*stream, std::nullopt);
    // No answer, or a port of 0 or below: the second connection is not made.
    if (!answer) break;
    if (const auto* response = answer->get<vqx::protos::NatTestResponse>()) {
      VQX_DEBUG(common_log(), "Got nat response from {}: port={}", targets[static_cast<std::size_t>(i)], response->port);
      if (response->port <= 0) break;
      ports[static_cast<std::size_t>(i)] = response->port;
    }
  }
  if (ports[0] <= 0 || ports[1] <= 0) co_return Outcome::success(false);
  const std::int32_t type = ports[0] == ports[1] ? vqx::config::ASYMMETRIC : vqx::config::SYMMETRIC;
  Config::set_nat_type(type);
  VQX_INFO(common_log(), "Tested nat type: {} in {}", nat_type_name(type),
           duration_text(std::chrono::steady_clock::now() - start));
  co_return Outcome::success(true);
}

asio::awaitable<std::optional<vqx::protos::RendezvousEnvelope>> read_nat_test_reply(
    vqx::stream::TransportStream& stream, std::optional<std::uint64_t> timeout_ms) {
  for (int frame = 0; frame < 2; ++frame) {
    auto received = co_await stream.next_timeout(timeout_ms.value_or(kTimeoutMs));
    if (!received || !*received) co_return std::nullopt;
    auto envelope = vqx::protos::RendezvousEnvelope::merge_from((*received)->bytes());
    if (!envelope) co_return std::nullopt;
    if (envelope->get<vqx::protos::KeyExchange>() != nullptr) continue;
    co_return std::move(*envelope);
  }
  co_return std::nullopt;
}

std::string duration_text(std::chrono::nanoseconds duration) {
  const std::int64_t ns = duration.count() < 0 ? 0 : duration.count();
  // The whole and the fraction in the largest unit that is at least 1, trailing zeros dropped.
  const auto format = [](std::int64_t value, std::int64_t unit, const char* suffix) {
    std::string text = std::to_string(value / unit);
    std::string fraction = std::to_string(unit + value % unit).substr(1);
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
    if (!fraction.empty()) text += "." + fraction;
    return text + suffix;
  };
  if (ns >= 1'000'000'000) return format(ns, 1'000'000'000, "s");
  if (ns >= 1'000'000) return format(ns, 1'000'000, "ms");
  if (ns >= 1'000) return format(ns, 1'000, "\xC2\xB5s");
  return std::to_string(ns) + "ns";
}

}  // namespace marovane::common
