#include "common/account_server/api_request.h"

#include <algorithm>
#include <cctype>

#include "base/utf8.h"
#include "common/account_server/api_address.h"
#include "common/account_server/log_texts.h"
#include "common/account_server/tcp_proxy.h"
#include "config/config.h"
#include "config/log_throttle.h"
#include "config/option_key_names.h"
#include "tls/tls_cache.h"
#include "vqxs_http/http_client/heartbeat_log.h"
#include "vqxs_http/http_client/tls_fallback.h"
#include "vqxs_http/http_client/tls_key.h"

namespace marovane::common {
namespace {

namespace option_keys = vqx::config::option_keys;

constexpr unsigned kFallbackStatus = 500;
// The most of a direct answer's body that is read; the rendezvous path has the same bound in
// its frame size.
constexpr std::size_t kMaxBody = 64 * 1024 * 1024;

vqx::config::LogThrottle& fallback_throttle() {
  static vqx::config::LogThrottle throttle(std::chrono::seconds(600));
  return throttle;
}
vqx::config::LogThrottle& also_failed_throttle() {
  static vqx::config::LogThrottle throttle(std::chrono::seconds(600));
  return throttle;
}

bool allows_websocket() { return vqx::config::Config::get_option(option_keys::kAllowWebsocket) == "Y"; }

bool equals_ignoring_ascii_case(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](unsigned char x, unsigned char y) {
    return std::tolower(x) == std::tolower(y);
  });
}

RequestResult body_of(DirectOutcome outcome) {
  if (!outcome) return RequestResult::failure(std::move(outcome).error());
  return RequestResult::success(std::move(outcome->body));
}

}  // namespace

std::vector<vqx::protos::HttpHeader> build_proxy_headers(std::string_view header_line) {
  std::vector<vqx::protos::HttpHeader> headers;
  if (const auto separator = header_line.find(": "); !header_line.empty() && separator != std::string_view::npos) {
    const std::string_view name = header_line.substr(0, separator);
    headers.push_back({std::string(name), std::string(header_line.substr(separator + 2)), {}});
    if (equals_ignoring_ascii_case(name, "content-type")) return headers;
  }
  headers.insert(headers.begin(), {"Content-Type", "application/json", {}});
  return headers;
}

asio::awaitable<DirectOutcome> http_post_direct(std::string url, std::string body, std::string_view header_line) {
  vqxs_http::PostRequest request;
  request.tls_key_url = vqxs_http::tls_key_url(url);
  request.tls_type = vqx::tls::cached_tls_type(request.tls_key_url);
  request.accept_invalid = vqx::tls::cached_accept_invalid_cert(request.tls_key_url);
  request.url = std::move(url);
  request.body = std::move(body);
  request.extra_header = std::string(header_line);
  auto response = co_await vqxs_http::post_with_tls_fallback(std::move(request));
  if (!response) co_return RequestError{response.error().message};
  auto read = co_await response->read_to_end(kMaxBody + 1);
  if (!read) co_return RequestError{read.error().message};
  if (read->size() > kMaxBody) co_return RequestError{"response body too large"};
  const std::string_view bytes(reinterpret_cast<const char*>(read->data()), read->size());
  co_return DirectAnswer{static_cast<std::uint16_t>(response->status()), vqx::utf8_lossy(bytes)};
}

asio::awaitable<RequestResult> post_via_tcp_proxy(std::string url, std::string body, std::string_view header_line) {
  const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(body.data()), body.size());
  // Arguments that need destroying are bound to names before the await (GCC 12).
  std::vector<vqx::protos::HttpHeader> headers = build_proxy_headers(header_line);
  auto answer = co_await send_http_via_tcp_proxy(std::move(headers), "POST", url, bytes);
  if (!answer) co_return RequestResult::failure(std::move(answer).error());
  if (!answer->error.empty()) co_return RequestResult::failure({"TCP proxy error: " + answer->error});
  const std::string_view text(reinterpret_cast<const char*>(answer->body.data()), answer->body.size());
  co_return RequestResult::success(vqx::utf8_lossy(text));
}

asio::awaitable<RequestResult> http_request_with_tcp_fallback(std::string url, std::string body,
                                                              std::string_view header_line) {
  if (get_builtin_option("use-raw-tcp-for-api") == "Y" && !allows_websocket() && is_tcp_proxy_eligible(url)) {
    co_return co_await post_via_tcp_proxy(std::move(url), std::move(body), header_line);
  }
  std::string direct_url = url;
  std::string direct_body = body;
  DirectOutcome direct = co_await http_post_direct(std::move(direct_url), std::move(direct_body), header_line);
  if (direct && direct->status < kFallbackStatus) co_return RequestResult::success(std::move(direct->body));
  if (allows_websocket() || !is_tcp_proxy_eligible(url)) co_return body_of(std::move(direct));

  vqxs_http::log_for_url(spdlog::level::warn, url, fallback_throttle(),
                         "HTTP POST to " + redact_url_for_log(url) + " failed or 5xx (result: " +
                             summarize_http_result(direct) + "), trying TCP proxy fallback");
  std::string proxied_url = url;
  auto proxied = co_await post_via_tcp_proxy(std::move(proxied_url), std::move(body), header_line);
  if (proxied) co_return std::move(proxied);
  vqxs_http::log_for_url(spdlog::level::warn, url, also_failed_throttle(),
                         "TCP proxy fallback also failed: " + proxied.error().message);
  co_return body_of(std::move(direct));
}

void reset_account_request_throttles_for_tests() {
  fallback_throttle().reset();
  also_failed_throttle().reset();
  reset_tcp_proxy_throttle_for_tests();
}

}  // namespace marovane::common
