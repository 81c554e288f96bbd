#include "vqxs_http/http_client/http_client.h"

#include <algorithm>
#include <limits>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/ssl/error.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/status.hpp>

#include "config/config.h"
#include "log/log.h"
#include "proxy/proxy_scheme.h"
#include "stream/deadline.h"
#include "tls/tls_context.h"
#include "vqxs_http/http_client/http_stream.h"

namespace marovane::vqxs_http {

namespace {

constexpr int kMaxRedirects = 10;
constexpr std::size_t kBlockingReadBlock = 64 * 1024;
constexpr std::uint32_t kHeaderLimit = 64 * 1024;

auto client_log() { return vqx::log::get("libmarovane::vqxs_http::http_client"); }

// The URL as errors show it: without user name and password.
std::string shown(const vqx::url::Url& url) {
  vqx::url::Url copy = url;
  copy.username.clear();
  copy.password.clear();
  return copy.serialize();
}

HttpError sending_error(const vqx::url::Url& url, const HttpError& cause) {
  const std::string reason = cause.kind == HttpErrorKind::Timeout ? "operation timed out" : cause.message;
  return {cause.kind, "error sending request for url (" + shown(url) + "): " + reason, cause.certificate_rejected};
}

Deadline far_future() { return std::chrono::steady_clock::now() + std::chrono::hours(24 * 365 * 30); }

}  // namespace

std::string status_text(unsigned status) {
  const auto code = http::int_to_status(status);
  // 444, 499 and 599 are one server's or one vendor's own, not standard codes.
  const bool standard = code != http::status::unknown && status != 444 && status != 499 && status != 599;
  const std::string reason = standard ? std::string(http::obsolete_reason(code)) : "<unknown status code>";
  return std::to_string(status) + " " + reason;
}

// One request on one connection: its stream, the parser of the response and its limits.
class HttpExchange {
 public:
  HttpExchange(OpenedStream opened, vqx::url::Url url, std::optional<Deadline> whole_deadline,
               std::optional<std::chrono::milliseconds> wait_timeout)
      : opened_(std::move(opened)),
        url_(std::move(url)),
        url_text_(url_.serialize()),
        whole_deadline_(whole_deadline),
        wait_timeout_(wait_timeout) {
    // No limit of the library: callers read what they want of a body, as it arrives.
    parser_.body_limit(std::numeric_limits<std::uint64_t>::max());
    parser_.header_limit(kHeaderLimit);
    watch_->stream = opened_.stream.get();
  }
  ~HttpExchange() {
    watch_->stream = nullptr;
    if (watch_->timer) watch_->timer->cancel();
  }
  HttpExchange(const HttpExchange&) = delete;
  HttpExchange& operator=(const HttpExchange&) = delete;

  // Writes the request and reads the response head.
  asio::awaitable<vqx::Result<void, HttpError>> start(const HttpRequest& request) {
    http::request<http::string_body> message;
    message.method_string(request.method);
    message.version(11);
    std::string target = url_.path.empty() ? "/" : url_.path;
    if (url_.query) target += "?" + *url_.query;
    if (opened_.absolute_form) {
      vqx::url::Url absolute = url_;
      absolute.fragment.reset();
      target = absolute.serialize();
    }
    message.target(target);
    const bool default_port = !url_.port || url_.port == vqx::url::default_port(url_.scheme);
    message.set(http::field::host,
                url_.host->serialize() + (default_port ? "" : ":" + std::to_string(*url_.port)));
    message.set(http::field::accept, "*/*");
    if (opened_.proxy_authorization) message.set(http::field::proxy_authorization, *opened_.proxy_authorization);
    for (const auto& [name, value] : request.headers) message.set(name, value);
    if (!request.body.empty() || request.method == "POST" || request.method == "PUT") {
      message.body() = request.body;
      message.prepare_payload();
    }
    if (request.method == "HEAD") parser_.skip(true);

    auto written = co_await bounded<vqx::Result<void, HttpError>>([&]() -> asio::awaitable<vqx::Result<void, HttpError>> {
      const auto error = co_await opened_.stream->write(message);
      if (error) co_return HttpError(HttpErrorKind::Request, error.message());
      co_return vqx::Result<void, HttpError>();
    }());
    if (!written) co_return std::move(written).error();
    auto head = co_await bounded<vqx::Result<void, HttpError>>([&]() -> asio::awaitable<vqx::Result<void, HttpError>> {
      const auto error = co_await opened_.stream->read_header(parser_);
      if (error) co_return HttpError(HttpErrorKind::Request, error.message());
      co_return vqx::Result<void, HttpError>();
    }());
    if (!head) co_return std::move(head).error();
    co_return vqx::Result<void, HttpError>();
  }

  unsigned status() const { return parser_.get().result_int(); }
  std::optional<std::string> header(std::string_view name) const {
    const auto& fields = parser_.get();
    const auto found = fields.find(boost::beast::string_view(name.data(), name.size()));
    if (found == fields.end()) return std::nullopt;
    return std::string(found->value());
  }
  const vqx::url::Url& url() const { return url_; }
  const std::string& url_text() const { return url_text_; }

  asio::awaitable<vqx::Result<std::size_t, HttpError>> read_some(std::span<std::uint8_t> into) {
    if (into.empty()) co_return std::size_t{0};
    while (!parser_.is_done()) {
      auto& body = parser_.get().body();
      body.data = into.data();
      body.size = into.size();
      auto read = co_await bounded<vqx::Result<void, HttpError>>([&]() -> asio::awaitable<vqx::Result<void, HttpError>> {
        auto error = co_await opened_.stream->read_some(parser_);
        if (error == http::error::need_buffer) error = {};
        // A body that runs until the server closes may end without TLS's closing message.
        if (error == asio::ssl::error::stream_truncated && parser_.need_eof()) {
          parser_.put_eof(error);
        }
        if (error) co_return HttpError(HttpErrorKind::Body, error.message());
        co_return vqx::Result<void, HttpError>();
      }());
      if (!read) {
        const HttpError& cause = read.error();
        co_return HttpError(HttpErrorKind::Body, "error reading response body: " +
                                                     (cause.kind == HttpErrorKind::Timeout ? std::string("operation timed out")
                                                                                           : cause.message));
      }
      const std::size_t count = into.size() - body.size;
      if (count > 0) co_return count;
    }
    co_return std::size_t{0};
  }

 private:
  // Runs one wait under the nearer of the whole request's deadline and the wait limit; when it
  // passes the connection is closed. One watchdog timer serves every wait of the exchange: a
  // body arrives in thousands of reads, and arming a timer for each would cost more than the
  // reads themselves.
  template <class R>
  asio::awaitable<R> bounded(asio::awaitable<R> operation) {
    std::optional<Deadline> deadline = whole_deadline_;
    if (wait_timeout_) {
      const Deadline wait = std::chrono::steady_clock::now() + *wait_timeout_;
      deadline = deadline ? std::min(*deadline, wait) : wait;
    }
    if (!deadline) co_return co_await std::move(operation);
    watch_->deadline = *deadline;
    watch_->waiting = true;
    watch_->fired = false;
    if (!watch_->timer) watch_->timer.emplace(co_await asio::this_coro::executor);
    // Deadlines only move later as waits follow each other; the timer is re-armed when it wakes.
    if (!watch_->armed || *deadline < watch_->timer->expiry()) arm(watch_);
    auto result = co_await std::move(operation);
    watch_->waiting = false;
    if (!result.ok() && watch_->fired) co_return R(vqx::stream::IoError::deadline_elapsed());
    co_return result;
  }

  // What the watchdog shares with the exchange; it outlives the exchange while a wake-up is due.
  struct Watch {
    std::optional<asio::steady_timer> timer;
    HttpStream* stream = nullptr;  // cleared when the exchange goes
    Deadline deadline{};
    bool waiting = false;
    bool armed = false;
    bool fired = false;
  };

  static void arm(const std::shared_ptr<Watch>& watch) {
    watch->armed = true;
    watch->timer->expires_at(watch->deadline);
    watch->timer->async_wait([watch](const boost::system::error_code& error) {
      if (error == asio::error::operation_aborted && watch->armed && watch->stream != nullptr) return;  // re-armed
      watch->armed = false;
      if (error || watch->stream == nullptr || !watch->waiting) return;
      if (std::chrono::steady_clock::now() < watch->deadline) {
        arm(watch);
        return;
      }
      watch->fired = true;
      watch->stream->close();
    });
  }

  OpenedStream opened_;
  vqx::url::Url url_;
  std::string url_text_;
  std::optional<Deadline> whole_deadline_;
  std::optional<std::chrono::milliseconds> wait_timeout_;
  ResponseParser parser_;
  std::shared_ptr<Watch> watch_ = std::make_shared<Watch>();
};

HttpResponse::HttpResponse(std::unique_ptr<HttpExchange> exchange) : exchange_(std::move(exchange)) {}
HttpResponse::HttpResponse(HttpResponse&&) noexcept = default;
HttpResponse& HttpResponse::operator=(HttpResponse&&) noexcept = default;
HttpResponse::~HttpResponse() = default;

unsigned HttpResponse::status() const { return exchange_->status(); }
std::optional<std::string> HttpResponse::header(std::string_view name) const { return exchange_->header(name); }
const std::string& HttpResponse::url() const { return exchange_->url_text(); }

asio::awaitable<vqx::Result<std::size_t, HttpError>> HttpResponse::read_some(std::span<std::uint8_t> into) {
  co_return co_await exchange_->read_some(into);
}

asio::awaitable<vqx::Result<std::vector<std::uint8_t>, HttpError>> HttpResponse::read_to_end(std::size_t limit) {
  std::vector<std::uint8_t> body;
  std::vector<std::uint8_t> chunk(8192);
  while (body.size() < limit) {
    const std::size_t wanted = std::min(chunk.size(), limit - body.size());
    auto read = co_await exchange_->read_some(std::span(chunk.data(), wanted));
    if (!read) co_return std::move(read).error();
    if (*read == 0) break;
    body.insert(body.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(*read));
  }
  co_return body;
}

namespace {

bool is_redirect(unsigned status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// The URL a Location header names, relative to the URL that answered.
vqx::Result<vqx::url::Url, std::string> redirect_target(const vqx::url::Url& from, const std::string& location) {
  std::string absolute = location;
  if (location.starts_with("//")) {
    absolute = from.scheme + ":" + location;
  } else if (location.starts_with("/")) {
    absolute = from.scheme + "://" + from.host->serialize() + (from.port ? ":" + std::to_string(*from.port) : "") +
               location;
  } else if (location.find("://") == std::string::npos) {
    const auto slash = from.path.rfind('/');
    absolute = from.scheme + "://" + from.host->serialize() + (from.port ? ":" + std::to_string(*from.port) : "") +
               from.path.substr(0, slash == std::string::npos ? 0 : slash + 1) + location;
  }
  auto parsed = vqx::url::parse(absolute);
  if (!parsed) {
    return vqx::failure("invalid redirect location " + location + ": " + std::string(vqx::url::describe(parsed.error())));
  }
  return std::move(*parsed);
}

vqx::Result<vqx::url::Url, HttpError> request_url(const std::string& text) {
  auto url = vqx::url::parse(text);
  if (!url) return HttpError(HttpErrorKind::Builder, "builder error: " + std::string(vqx::url::describe(url.error())));
  if (url->scheme != "http" && url->scheme != "https") {
    return HttpError(HttpErrorKind::Builder, "builder error: URL scheme is not allowed: " + url->scheme);
  }
  if (!url->host || url->host->type == vqx::url::Host::Type::Empty) {
    return HttpError(HttpErrorKind::Builder, "builder error: URL has no host");
  }
  return std::move(*url);
}

}  // namespace

asio::awaitable<vqx::Result<HttpResponse, HttpError>> HttpClient::send(HttpRequest request) const {
  auto url = request_url(request.url);
  if (!url) co_return std::move(url).error();
  const std::optional<Deadline> whole_deadline =
      request.timeout ? std::optional<Deadline>(std::chrono::steady_clock::now() + *request.timeout) : std::nullopt;
  for (int redirects = 0;; ++redirects) {
    Deadline connect_deadline = whole_deadline.value_or(far_future());
    if (settings_.wait_timeout) {
      connect_deadline = std::min(connect_deadline, std::chrono::steady_clock::now() + *settings_.wait_timeout);
    }
    if (url->scheme == "https" && !settings_.tls) {
      co_return HttpError(HttpErrorKind::Builder, "builder error: no TLS set-up for an https URL");
    }
    auto opened = co_await open_stream(settings_, *url, connect_deadline);
    if (!opened) co_return sending_error(*url, opened.error());
    auto exchange = std::make_unique<HttpExchange>(std::move(*opened), *url, whole_deadline, settings_.wait_timeout);
    auto started = co_await exchange->start(request);
    if (!started) co_return sending_error(*url, started.error());

    const unsigned status = exchange->status();
    const auto location = exchange->header("Location");
    if (!is_redirect(status) || !location) co_return HttpResponse(std::move(exchange));
    if (redirects + 1 > kMaxRedirects) {
      co_return HttpError(HttpErrorKind::Redirect,
                          "error following redirect for url (" + shown(*url) + "): too many redirects");
    }
    auto next = redirect_target(*url, *location);
    if (!next) {
      co_return HttpError(HttpErrorKind::Redirect, "error following redirect for url (" + shown(*url) + "): " + next.error());
    }
    if (next->scheme != "http" && next->scheme != "https") {
      co_return HttpError(HttpErrorKind::Redirect, "error following redirect for url (" + shown(*url) +
                                                       "): URL scheme is not allowed: " + next->scheme);
    }
    // What was asked over TLS is never fetched in the clear.
    if (url->scheme == "https" && next->scheme != "https") {
      co_return HttpError(HttpErrorKind::Redirect, "error following redirect for url (" + shown(*url) +
                                                       "): an https request is not redirected to " + next->scheme);
    }
    // A 303, and a 301 or 302 after a POST, ask for the new place with GET and no body.
    if (status == 303 || ((status == 301 || status == 302) && request.method == "POST")) {
      if (request.method != "HEAD") request.method = "GET";
      request.body.clear();
      std::erase_if(request.headers, [](const auto& header) {
        return boost::beast::iequals(header.first, "Content-Type") || boost::beast::iequals(header.first, "Content-Length");
      });
    }
    url = std::move(*next);
  }
}

BlockingHttpResponse::BlockingHttpResponse(std::shared_ptr<asio::io_context> io, HttpResponse response)
    : io_(std::move(io)), response_(std::move(response)) {}

namespace {

// Runs `operation` on `io` from the calling thread until it is done.
template <class T>
T run_blocking(asio::io_context& io, asio::awaitable<T> operation) {
  std::optional<T> outcome;
  asio::co_spawn(
      io,
      [&outcome, operation = std::move(operation)]() mutable -> asio::awaitable<void> {
        outcome.emplace(co_await std::move(operation));
      },
      [](std::exception_ptr failure) {
        if (failure) std::rethrow_exception(failure);
      });
  // Only until this operation is done: a watchdog of the exchange may stay due.
  io.restart();
  while (!outcome && io.run_one() > 0) {
  }
  return std::move(*outcome);
}

// Reads into `block` until at least half of it is filled or the body ends.
asio::awaitable<vqx::Result<std::size_t, HttpError>> fill_block(HttpResponse& response, std::span<std::uint8_t> block) {
  std::size_t filled = 0;
  while (filled < block.size() / 2) {
    auto read = co_await response.read_some(block.subspan(filled));
    if (!read) co_return std::move(read).error();
    if (*read == 0) break;
    filled += *read;
  }
  co_return filled;
}

}  // namespace

vqx::Result<std::size_t, HttpError> BlockingHttpResponse::read_some(std::span<std::uint8_t> into) {
  if (into.empty()) return std::size_t{0};
  if (block_start_ == block_end_) {
    block_.resize(kBlockingReadBlock);
    auto read = run_blocking(*io_, fill_block(response_, block_));
    if (!read) return std::move(read).error();
    block_start_ = 0;
    block_end_ = *read;
    if (*read == 0) return std::size_t{0};
  }
  const std::size_t count = std::min(into.size(), block_end_ - block_start_);
  std::copy_n(block_.begin() + static_cast<std::ptrdiff_t>(block_start_), count, into.begin());
  block_start_ += count;
  return count;
}

vqx::Result<std::vector<std::uint8_t>, HttpError> BlockingHttpResponse::read_to_end(std::size_t limit) {
  std::vector<std::uint8_t> body;
  std::vector<std::uint8_t> chunk(kBlockingReadBlock);
  while (body.size() < limit) {
    auto read = read_some(std::span(chunk.data(), std::min(chunk.size(), limit - body.size())));
    if (!read) return std::move(read).error();
    if (*read == 0) break;
    body.insert(body.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(*read));
  }
  return body;
}

vqx::Result<BlockingHttpResponse, HttpError> BlockingHttpClient::send(HttpRequest request) const {
  auto io = std::make_shared<asio::io_context>(1);
  auto response = run_blocking(*io, client_.send(std::move(request)));
  if (!response) return std::move(response).error();
  return BlockingHttpResponse(std::move(io), std::move(*response));
}

namespace {

// The client's settings as the builders make them; none when a step failed (it was logged).
HttpClientSettings default_settings(const ConnectTo& connect_to) {
  HttpClientSettings settings;
  settings.connect_to = connect_to;
  auto tls = vqx::tls::portable_tls_client_config(false);
  if (tls) settings.tls = std::move(*tls);
  return settings;
}

std::optional<HttpClientSettings> configured_settings(tls::TlsType type, bool accept_invalid, const ConnectTo& connect_to) {
  HttpClientSettings settings;
  settings.tls_type = type;
  settings.connect_to = connect_to;
  // Certificate checks are only ever switched off for one of the two TLS kinds.
  settings.accept_invalid_certs = type != tls::TlsType::Plain && accept_invalid;
  const auto proxy = vqx::config::Config::get_socks();
  std::string build_error;
  if (type == tls::TlsType::SystemTls) {
    auto tls = vqx::tls::system_tls_client_config(settings.accept_invalid_certs);
    if (tls) settings.tls = std::move(*tls);
    else build_error = tls.error();
  } else {
    auto tls = vqx::tls::portable_tls_client_config(settings.accept_invalid_certs);
    if (tls) settings.tls = std::move(*tls);
    else build_error = tls.error().message();
  }
  if (!proxy) {
    if (!build_error.empty()) {
      client_log()->info("Failed to create a client: {}", build_error);
      return std::nullopt;
    }
    return settings;
  }
  auto parsed = vqx::proxy::Proxy::parse(proxy->proxy, 0);
  if (!parsed) {
    client_log()->info("Failed to configure proxy: {}", parsed.error().message());
    return std::nullopt;
  }
  if (auto host_port = parsed->scheme.host_port(); !host_port) {
    client_log()->info("Failed to set up proxy: {}", host_port.error().message());
    return std::nullopt;
  }
  if (!build_error.empty()) {
    client_log()->info("Failed to create a proxied client: {}", build_error);
    return std::nullopt;
  }
  settings.proxy = proxy;
  return settings;
}

}  // namespace

HttpClient build_http_client(tls::TlsType type, bool accept_invalid_certs, const ConnectTo& connect_to) {
  auto settings = configured_settings(type, accept_invalid_certs, connect_to);
  return HttpClient(settings ? std::move(*settings) : default_settings(connect_to));
}

BlockingHttpClient build_blocking_http_client(tls::TlsType type, bool accept_invalid_certs, const ConnectTo& connect_to) {
  auto settings = configured_settings(type, accept_invalid_certs, connect_to);
  HttpClientSettings chosen = settings ? std::move(*settings) : default_settings(connect_to);
  chosen.wait_timeout = kBlockingWaitTimeout;
  return BlockingHttpClient(std::move(chosen));
}

}  // namespace marovane::vqxs_http
