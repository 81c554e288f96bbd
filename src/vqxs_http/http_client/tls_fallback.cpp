#include "vqxs_http/http_client/tls_fallback.h"

#include "config/log_throttle.h"
#include "log/log.h"
#include "tls/tls_names.h"
#include "url/url.h"

namespace marovane::vqxs_http {
namespace {

auto common_log() { return vqx::log::get("libmarovane::common"); }
auto client_log() { return vqx::log::get("libmarovane::vqxs_http::http_client"); }

// The heartbeat is posted every few seconds; its retry lines are let through once in ten
// minutes, with the number of occurrences since.
vqx::config::LogThrottle& accept_invalid_throttle() {
  static vqx::config::LogThrottle throttle(std::chrono::seconds(600));
  return throttle;
}
vqx::config::LogThrottle& system_tls_throttle() {
  static vqx::config::LogThrottle throttle(std::chrono::seconds(600));
  return throttle;
}

bool is_heartbeat(const std::string& url) {
  const auto parsed = vqx::url::parse(url);
  return parsed && parsed->path.ends_with("/api/heartbeat");
}

void log_retry(const PostRequest& request, vqx::config::LogThrottle& throttle, const std::string& line) {
  if (!is_heartbeat(request.url)) {
    common_log()->warn("{}", line);
    return;
  }
  const auto decision = throttle.should_log();
  if (decision.permitted) common_log()->warn("{}", vqx::config::with_count_suffix(line, decision.count));
}

// The extra header when its text is exactly a name and a value around one ": ".
std::optional<std::pair<std::string, std::string>> extra_header(const std::string& text) {
  const auto separator = text.find(": ");
  if (separator == std::string::npos || text.find(": ", separator + 2) != std::string::npos) return std::nullopt;
  return std::pair(text.substr(0, separator), text.substr(separator + 2));
}

// One attempt; `after_switch` is the certificate choice for an attempt with the system TLS kind.
asio::awaitable<vqx::Result<HttpResponse, HttpError>> attempt(PostRequest request, std::optional<bool> after_switch) {
  const tls::TlsType type = request.tls_type.value_or(tls::TlsType::PortableTls);
  const bool accept_invalid = request.accept_invalid.value_or(false);
  const HttpClient client = build_http_client(type, accept_invalid, request.connect_to);
  HttpRequest post;
  post.method = "POST";
  post.url = request.url;
  if (auto header = extra_header(request.extra_header)) post.headers.push_back(std::move(*header));
  post.headers.emplace_back("Content-Type", "application/json");
  post.body = request.body;
  auto response = co_await client.send(std::move(post));
  if (response) {
    tls::remember_tls_choice(request.tls_key_url, type, accept_invalid);
    co_return std::move(*response);
  }
  const HttpError& error = response.error();
  if (!error.is_send_failure() || (request.tls_type && request.accept_invalid)) co_return std::move(response).error();
  // Invalid certificates are worth a try only when a certificate was what failed: a refusal or
  // a reset must never leave the server remembered as "accept invalid".
  if (!request.accept_invalid && error.certificate_rejected) {
    log_retry(request, accept_invalid_throttle(),
              "HTTP request failed: " + error.message + ", try again, danger accept invalid cert");
    request.accept_invalid = true;
    co_return co_await attempt(std::move(request), after_switch);
  }
  if (!request.tls_type) {
    log_retry(request, system_tls_throttle(),
              "HTTP request failed: " + error.message + ", try again with the system TLS implementation");
    request.tls_type = tls::TlsType::SystemTls;
    request.accept_invalid = after_switch;
    co_return co_await attempt(std::move(request), after_switch);
  }
  co_return std::move(response).error();
}

}  // namespace

asio::awaitable<vqx::Result<HttpResponse, HttpError>> post_with_tls_fallback(PostRequest request) {
  const std::optional<bool> after_switch = request.accept_invalid;
  co_return co_await attempt(std::move(request), after_switch);
}

BlockingHttpClient connect_with_tls_fallback(const std::string& url, const std::string& tls_key_url,
                                             tls::TlsType type, bool settled, const ConnectTo& connect_to) {
  BlockingHttpClient client = build_blocking_http_client(type, false, connect_to);
  if (settled) return client;
  HttpRequest probe;
  probe.method = "HEAD";
  probe.url = url;
  auto response = client.send(std::move(probe));
  if (response) {
    client_log()->info("Successfully connected to server {} with {}", url, tls::tls_type_name(type));
    tls::remember_tls_choice(tls_key_url, type, false);
    return client;
  }
  const HttpError& error = response.error();
  const std::string failure =
      "Failed to connect to server " + url + " with " + tls::tls_type_name(type) + ", err: " + error.message + ".";
  if (!error.is_send_failure()) {
    client_log()->warn("{}", failure);
    return client;
  }
  if (type == tls::TlsType::PortableTls) {
    client_log()->warn("Failed to connect to server {} with the portable TLS implementation: {}; trying the system "
                       "TLS implementation",
                       url, error.message);
    return connect_with_tls_fallback(url, tls_key_url, tls::TlsType::SystemTls, false, connect_to);
  }
  client_log()->error("{}", failure);
  return client;
}

}  // namespace marovane::vqxs_http
