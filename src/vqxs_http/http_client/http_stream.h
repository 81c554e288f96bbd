#pragma once

#include <chrono>
#include <memory>
#include <optional>

#include <boost/beast/http/buffer_body.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>

#include "base/result.h"
#include "stream/asio.h"
#include "url/url.h"
#include "vqxs_http/http_client/http_client.h"

// The connection under one exchange: a TCP socket or what the proxy stage left, with TLS over
// it for https, read and written by the HTTP library.
namespace marovane::vqxs_http {

namespace http = boost::beast::http;

using ResponseParser = http::response_parser<http::buffer_body>;
using Deadline = std::chrono::steady_clock::time_point;

class HttpStream {
 public:
  virtual ~HttpStream() = default;
  virtual asio::awaitable<boost::system::error_code> write(http::request<http::string_body>& request) = 0;
  virtual asio::awaitable<boost::system::error_code> read_header(ResponseParser& parser) = 0;
  // Reads into the body buffer the parser was given; need_buffer once it is full.
  virtual asio::awaitable<boost::system::error_code> read_some(ResponseParser& parser) = 0;
  // Closes the connection: every operation in progress or to come fails.
  virtual void close() = 0;
};

// The stream to `url`'s server as `settings` say (proxy, connect-to, TLS); whether requests
// on it name the absolute URL, as an HTTP proxy wants them.
struct OpenedStream {
  std::unique_ptr<HttpStream> stream;
  bool absolute_form = false;
  std::optional<std::string> proxy_authorization;  // the header value for an HTTP proxy
};

// Every step (resolving, connecting, the proxy's handshake, TLS) ends by `deadline`. Failures
// are Connect or Tls errors carrying only their cause; the caller adds the URL.
asio::awaitable<vqx::Result<OpenedStream, HttpError>> open_stream(const HttpClientSettings& settings,
                                                                  const vqx::url::Url& url, Deadline deadline);

}  // namespace marovane::vqxs_http
