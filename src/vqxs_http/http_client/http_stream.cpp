#include "vqxs_http/http_client/http_stream.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/stream.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/stream_traits.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/write.hpp>

#include "base/base64.h"
#include "proxy/proxy_scheme.h"
#include "proxy/target_address.h"
#include "socket_client/connect.h"
#include "stream/deadline.h"
#include "tls/tls_byte_stream.h"
#include "websocket/byte_stream_adapter.h"

namespace marovane::vqxs_http {
namespace {

namespace beast = boost::beast;
namespace ssl = asio::ssl;
using Tcp = asio::ip::tcp;
using vqx::websocket::ByteStreamAdapter;

void close_lowest(Tcp::socket& socket) {
  boost::system::error_code ignored;
  socket.close(ignored);
}
void close_lowest(ByteStreamAdapter& adapter) { adapter.cancel(); }

template <class Stream>
class BeastHttpStream final : public HttpStream {
 public:
  // `keep_alive` holds what the layers borrow (a TLS set-up) for as long as they live.
  template <class... Args>
  explicit BeastHttpStream(std::shared_ptr<void> keep_alive, Args&&... args)
      : keep_alive_(std::move(keep_alive)), stream_(std::forward<Args>(args)...) {}

  Stream& stream() { return stream_; }

  asio::awaitable<boost::system::error_code> write(http::request<http::string_body>& request) override {
    boost::system::error_code error;
    co_await http::async_write(stream_, request, asio::redirect_error(asio::use_awaitable, error));
    co_return error;
  }
  asio::awaitable<boost::system::error_code> read_header(ResponseParser& parser) override {
    boost::system::error_code error;
    co_await http::async_read_header(stream_, buffer_, parser, asio::redirect_error(asio::use_awaitable, error));
    co_return error;
  }
  asio::awaitable<boost::system::error_code> read_some(ResponseParser& parser) override {
    boost::system::error_code error;
    co_await http::async_read_some(stream_, buffer_, parser, asio::redirect_error(asio::use_awaitable, error));
    co_return error;
  }
  void close() override { close_lowest(beast::get_lowest_layer(stream_)); }

 private:
  std::shared_ptr<void> keep_alive_;
  Stream stream_;
  beast::flat_buffer buffer_;
};

std::uint64_t milliseconds_left(Deadline deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  return static_cast<std::uint64_t>(std::max<std::int64_t>(left.count(), 0));
}

HttpError connect_error(std::string cause) { return {HttpErrorKind::Connect, std::move(cause)}; }

// Abandons the resolve or connect in progress when the deadline passes.
struct Abandon {
  Tcp::resolver* resolver = nullptr;
  Tcp::socket* socket = nullptr;
  void operator()() const {
    if (resolver != nullptr) resolver->cancel();
    if (socket != nullptr) close_lowest(*socket);
  }
};

// TCP to the server itself (or where the connect-to map sends its name), each resolved address
// in turn.
asio::awaitable<vqx::Result<Tcp::socket, HttpError>> connect_direct(const HttpClientSettings& settings,
                                                                   const vqx::url::Url& url, std::uint16_t port,
                                                                   Deadline deadline) {
  std::string host = url.host->name();
  std::string service = std::to_string(port);
  if (const auto mapped = settings.connect_to.find(url.host->serialize()); mapped != settings.connect_to.end()) {
    const auto colon = mapped->second.rfind(':');
    if (colon == std::string::npos) co_return connect_error("invalid connect-to address " + mapped->second);
    host = mapped->second.substr(0, colon);
    if (host.size() > 1 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    service = mapped->second.substr(colon + 1);
  }
  const auto executor = co_await asio::this_coro::executor;
  Tcp::resolver resolver(executor);
  Tcp::socket socket(executor);
  auto attempt = [&]() -> asio::awaitable<vqx::Result<void, HttpError>> {
    boost::system::error_code error;
    const auto addresses = co_await resolver.async_resolve(host, service, Tcp::resolver::numeric_service,
                                                           asio::redirect_error(asio::use_awaitable, error));
    if (error) co_return connect_error("dns error: " + error.message());
    error = asio::error::host_not_found;
    for (const auto& entry : addresses) {
      close_lowest(socket);
      co_await socket.async_connect(entry.endpoint(), asio::redirect_error(asio::use_awaitable, error));
      if (!error) break;
    }
    if (error) co_return connect_error("tcp connect error: " + error.message());
    co_return vqx::Result<void, HttpError>();
  };
  auto connected = co_await vqx::stream::run_result_until<vqx::Result<void, HttpError>>(
      deadline, Abandon{&resolver, &socket}, attempt());
  if (!connected) co_return std::move(connected).error();
  boost::system::error_code ignored;
  socket.set_option(Tcp::no_delay(true), ignored);
  co_return std::move(socket);
}

// TLS over `next`, checked against the URL's host unless certificates are not checked.
template <class Next>
asio::awaitable<vqx::Result<std::unique_ptr<HttpStream>, HttpError>> tls_over(Next next,
                                                                            const HttpClientSettings& settings,
                                                                            const std::string& server_name,
                                                                            Deadline deadline) {
  using Tls = ssl::stream<Next>;
  auto stream = std::make_unique<BeastHttpStream<Tls>>(settings.tls, std::move(next), *settings.tls);
  BeastHttpStream<Tls>* raw = stream.get();
  SSL* session = raw->stream().native_handle();
  vqx::tls::set_server_name(session, server_name);
  auto handshake = [&]() -> asio::awaitable<vqx::Result<void, HttpError>> {
    boost::system::error_code error;
    co_await raw->stream().async_handshake(ssl::stream_base::client, asio::redirect_error(asio::use_awaitable, error));
    if (error) co_return HttpError(HttpErrorKind::Tls, "tls handshake error: " + error.message(),
                                   vqx::tls::certificate_rejected(session));
    co_return vqx::Result<void, HttpError>();
  };
  auto shaken = co_await vqx::stream::run_result_until<vqx::Result<void, HttpError>>(
      deadline, [raw] { raw->close(); }, handshake());
  if (!shaken) co_return std::move(shaken).error();
  co_return std::unique_ptr<HttpStream>(std::move(stream));
}

template <class Next>
asio::awaitable<vqx::Result<std::unique_ptr<HttpStream>, HttpError>> plain_or_tls(Next next, bool https,
                                                                                const HttpClientSettings& settings,
                                                                                const vqx::url::Url& url,
                                                                                Deadline deadline) {
  if (https) co_return co_await tls_over(std::move(next), settings, url.host->name(), deadline);
  co_return std::unique_ptr<HttpStream>(std::make_unique<BeastHttpStream<Next>>(nullptr, std::move(next)));
}

}  // namespace

asio::awaitable<vqx::Result<OpenedStream, HttpError>> open_stream(const HttpClientSettings& settings,
                                                                  const vqx::url::Url& url, Deadline deadline) {
  const bool https = url.scheme == "https";
  const std::uint16_t port = url.port.value_or(https ? 443 : 80);
  if (!settings.proxy) {
    auto socket = co_await connect_direct(settings, url, port, deadline);
    if (!socket) co_return std::move(socket).error();
    auto stream = co_await plain_or_tls(std::move(*socket), https, settings, url, deadline);
    if (!stream) co_return std::move(stream).error();
    co_return OpenedStream{std::move(*stream), false, std::nullopt};
  }

  auto proxy = vqx::proxy::Proxy::parse(settings.proxy->proxy, milliseconds_left(deadline));
  if (!proxy) co_return connect_error(proxy.error().message());
  const auto* http_proxy = std::get_if<vqx::proxy::ProxyScheme::Http>(&proxy->scheme.value());
  if (!https && http_proxy != nullptr) {
    // A plain request goes to an HTTP proxy whole, naming the absolute URL.
    if (!settings.proxy->username.empty() && !settings.proxy->password.empty()) {
      proxy->scheme.set_auth(settings.proxy->username, settings.proxy->password);
    }
    auto address = proxy->server_addr();
    if (!address) co_return connect_error(address.error().message());
    const Tcp::endpoint local = address->address().is_v6() ? Tcp::endpoint(Tcp::v6(), 0) : Tcp::endpoint(Tcp::v4(), 0);
    auto socket = co_await vqx::socket_client::connect_proxy_socket(*proxy, *address, local);
    if (!socket) co_return connect_error(socket.error().message());
    std::optional<std::string> authorization;
    if (const auto& auth = proxy->scheme.auth()) {
      const std::string credentials = auth->username + ":" + auth->password;
      authorization = "Basic " + vqx::encode_base64(std::span(reinterpret_cast<const std::uint8_t*>(credentials.data()),
                                                              credentials.size()));
    }
    co_return OpenedStream{std::make_unique<BeastHttpStream<Tcp::socket>>(nullptr, std::move(*socket)), true,
                           std::move(authorization)};
  }
  // Anything else goes through a tunnel: CONNECT (inside TLS to an HTTPS proxy) or SOCKS5.
  const std::string target = url.host->serialize() + ":" + std::to_string(port);
  auto tunnel = co_await vqx::socket_client::connect_through_proxy(*settings.proxy, target, std::nullopt,
                                                                   milliseconds_left(deadline));
  if (!tunnel) co_return connect_error(tunnel.error().message());
  const auto executor = co_await asio::this_coro::executor;
  ByteStreamAdapter adapter(executor, std::move(tunnel->bytes));
  auto stream = co_await plain_or_tls(std::move(adapter), https, settings, url, deadline);
  if (!stream) co_return std::move(stream).error();
  co_return OpenedStream{std::move(*stream), false, std::nullopt};
}

}  // namespace marovane::vqxs_http
