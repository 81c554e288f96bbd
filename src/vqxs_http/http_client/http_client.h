#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/result.h"
#include "config/config2.h"
#include "stream/asio.h"
#include "tls/tls_cache.h"
#include "vqxs_http/http_client/http_error.h"

namespace boost::asio::ssl {
class context;
}

// The daemon's HTTP/1.1 client: requests to the update server, the release host and the
// account server, directly or through the configured proxy (HTTP CONNECT or an absolute-form
// request through an HTTP proxy, a tunnel through an HTTPS proxy, SOCKS5), with either TLS
// kind, and bodies read as they arrive (Content-Length, chunked, or until the server closes).
// The environment's proxy variables are never read.
namespace marovane::vqxs_http {

namespace asio = boost::asio;
namespace config = vqx::config;
namespace tls = vqx::tls;

// Host (as a URL writes it) -> "address:port" to connect to instead, as a test points a
// server's name at a loopback port; the TLS name and the Host header stay the URL's.
using ConnectTo = std::map<std::string, std::string, std::less<>>;

struct HttpRequest {
  std::string method = "GET";
  std::string url;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  // A limit on the whole exchange, the body included; none: only the client's own limits.
  std::optional<std::chrono::milliseconds> timeout;
};

// How a client reaches servers; made by the builders below.
struct HttpClientSettings {
  tls::TlsType tls_type = tls::TlsType::PortableTls;  // Plain: the default TLS for https
  bool accept_invalid_certs = false;
  std::shared_ptr<asio::ssl::context> tls;            // the client set-up for https URLs
  std::optional<config::Socks5Server> proxy;
  ConnectTo connect_to;
  // Bounds connecting (proxy and TLS included) and each wait for data, not a whole transfer.
  std::optional<std::chrono::milliseconds> wait_timeout;
};

class HttpExchange;

// A response whose head has arrived; its body is read on demand. Owns its connection.
class HttpResponse {
 public:
  explicit HttpResponse(std::unique_ptr<HttpExchange> exchange);
  HttpResponse(HttpResponse&&) noexcept;
  HttpResponse& operator=(HttpResponse&&) noexcept;
  ~HttpResponse();

  unsigned status() const;
  // The header's value (the first, when repeated); none when absent. Names are case-blind.
  std::optional<std::string> header(std::string_view name) const;
  // The URL that answered, after redirects.
  const std::string& url() const;

  // Up to `into.size()` more bytes of the body; 0 at its end.
  asio::awaitable<vqx::Result<std::size_t, HttpError>> read_some(std::span<std::uint8_t> into);
  // The body until its end or until `limit` bytes were read, whichever comes first.
  asio::awaitable<vqx::Result<std::vector<std::uint8_t>, HttpError>> read_to_end(std::size_t limit);

 private:
  std::unique_ptr<HttpExchange> exchange_;
};

// An asynchronous client, used on the caller's executor. Redirects are followed (at most 10),
// never from an https URL to one of another scheme.
class HttpClient {
 public:
  explicit HttpClient(HttpClientSettings settings) : settings_(std::move(settings)) {}
  const HttpClientSettings& settings() const { return settings_; }

  asio::awaitable<vqx::Result<HttpResponse, HttpError>> send(HttpRequest request) const;

 private:
  HttpClientSettings settings_;
};

// The same exchange for a caller without an event loop: each call blocks until it is done.
// The body is taken from the network in blocks of up to 64 KiB and handed out from memory, so
// a caller reading small chunks does not pay a trip through the event loop for each.
class BlockingHttpResponse {
 public:
  BlockingHttpResponse(std::shared_ptr<asio::io_context> io, HttpResponse response);
  unsigned status() const { return response_.status(); }
  std::optional<std::string> header(std::string_view name) const { return response_.header(name); }
  vqx::Result<std::size_t, HttpError> read_some(std::span<std::uint8_t> into);
  vqx::Result<std::vector<std::uint8_t>, HttpError> read_to_end(std::size_t limit);

 private:
  std::shared_ptr<asio::io_context> io_;  // outlives the response's sockets
  HttpResponse response_;
  std::vector<std::uint8_t> block_;
  std::size_t block_start_ = 0;
  std::size_t block_end_ = 0;
};

class BlockingHttpClient {
 public:
  explicit BlockingHttpClient(HttpClientSettings settings) : client_(std::move(settings)) {}
  const HttpClientSettings& settings() const { return client_.settings(); }

  vqx::Result<BlockingHttpResponse, HttpError> send(HttpRequest request) const;

 private:
  HttpClient client_;
};

// How long a blocking client waits to connect and for each piece of data.
inline constexpr std::chrono::seconds kBlockingWaitTimeout{30};

// A client with the TLS kind (Plain: the default) and, for the two TLS kinds only, certificate
// checks off when `accept_invalid_certs`; through the configured proxy. Never fails: a proxy
// or TLS set-up that cannot be made is logged and the default client (direct, portable TLS,
// certificates checked) is returned instead.
HttpClient build_http_client(tls::TlsType type, bool accept_invalid_certs, const ConnectTo& connect_to = {});
BlockingHttpClient build_blocking_http_client(tls::TlsType type, bool accept_invalid_certs,
                                              const ConnectTo& connect_to = {});

}  // namespace marovane::vqxs_http
