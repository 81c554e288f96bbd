#include "common/account_server/tcp_proxy.h"

#include <algorithm>
#include <chrono>

#include "config/config.h"
#include "config/log_throttle.h"
#include "config/option_key_names.h"
#include "config/rendezvous.h"
#include "key_exchange/secure_handshake.h"
#include "orlena_brand/brand_profile.h"
#include "platform/clock.h"
#include "protos/rendezvous_envelope.h"
#include "socket_client/address_text.h"
#include "socket_client/stream_connect/connect_stream.h"
#include "url/url.h"
#include "vqxs_http/http_client/heartbeat_log.h"

namespace marovane::common {
namespace {

using vqx::protos::HttpProxyResponse;
using Outcome = vqx::Result<HttpProxyResponse, RequestError>;

constexpr std::int32_t kRendezvousPort = 21116;
constexpr auto kConnectLimit = std::chrono::milliseconds(18'000);
constexpr auto kKeyExchangeLimit = std::chrono::seconds(18);
constexpr auto kWholeExchange = std::chrono::seconds(36);

vqx::config::LogThrottle& heartbeat_throttle() {
  static vqx::config::LogThrottle throttle(std::chrono::seconds(600));
  return throttle;
}

// A limit on the daemon's clock as the runtime's timers count it.
std::chrono::milliseconds real_limit(std::chrono::milliseconds limit) {
  return std::max(std::chrono::milliseconds(1), std::chrono::duration_cast<std::chrono::milliseconds>(
                                                     platform::clock().real_duration(limit)));
}

std::string ascii_upper(std::string_view text) {
  std::string upper(text);
  std::transform(upper.begin(), upper.end(), upper.begin(),
                 [](unsigned char c) { return static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c); });
  return upper;
}

RequestError io_failure(const vqx::stream::IoError& error) { return {error.message()}; }

}  // namespace

std::string get_rendezvous_server_key() {
  std::string key = vqx::config::Config::get_option(vqx::config::option_keys::kServerKey);
  return key.empty() ? brand::build_brand_profile().server_key : key;
}

asio::awaitable<Outcome> send_http_via_tcp_proxy(std::vector<vqx::protos::HttpHeader> headers,
                                                 std::string_view method, std::string_view url,
                                                 std::span<const std::uint8_t> body) {
  const std::string target = vqx::socket_client::host_with_default_port(vqx::config::get_rendezvous_server(),
                                                                        kRendezvousPort);
  const auto parsed = vqx::url::parse(url);
  if (!parsed) co_return RequestError{std::string(vqx::url::describe(parsed.error()))};
  const std::string path = parsed->query ? parsed->path + "?" + *parsed->query : parsed->path;
  vqxs_http::log_for_url(spdlog::level::debug, url, heartbeat_throttle(),
                         "Sending " + std::string(method) + " " + parsed->path + " via TCP proxy to " + target);

  const auto until = std::chrono::steady_clock::now() + real_limit(kWholeExchange);
  auto connected = co_await vqx::socket_client::connect_stream(
      target, static_cast<std::uint64_t>(real_limit(kConnectLimit).count()));
  if (!connected) co_return RequestError{connected.error().message()};
  vqx::stream::TransportStream& stream = *connected;

  vqx::key_exchange::HandshakeSettings settings;
  settings.params_label = brand::build_brand_profile().key_exchange_params_label;
  settings.receive_limit = real_limit(kKeyExchangeLimit);
  settings.send_limit = settings.receive_limit;
  settings.until = until;
  const std::string server_key = get_rendezvous_server_key();
  if (auto secured = co_await vqx::key_exchange::secure_tcp_handshake(stream, server_key, settings); !secured) {
    co_return io_failure(secured.error());
  }

  vqx::protos::HttpProxyRequest request;
  request.method = ascii_upper(method);
  request.path = path;
  request.headers = std::move(headers);
  request.body.assign(body.begin(), body.end());
  const vqx::protos::RendezvousEnvelope envelope(std::move(request));
  if (auto sent = co_await stream.send_until(envelope, until); !sent) co_return io_failure(sent.error());

  auto received = co_await stream.transport().next(until);
  if (!received) {
    if (received.error().kind() == vqx::stream::IoErrorKind::DeadlineElapsed) co_return io_failure(received.error());
    co_return RequestError{"TCP proxy read error: " + received.error().message()};
  }
  if (!*received) co_return RequestError{"TCP proxy connection closed without response"};
  auto answer = vqx::protos::RendezvousEnvelope::merge_from((*received)->bytes());
  if (!answer) co_return RequestError{answer.error().message};
  auto* response = answer->get<HttpProxyResponse>();
  if (response == nullptr) co_return RequestError{"Unexpected response from TCP proxy"};
  co_return std::move(*response);
}

void reset_tcp_proxy_throttle_for_tests() { heartbeat_throttle().reset(); }

}  // namespace marovane::common
