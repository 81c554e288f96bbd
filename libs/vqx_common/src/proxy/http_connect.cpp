#include "proxy/http_connect.h"

#include <vector>

#include "base/base64.h"
#include "base/utf8.h"
#include "proxy/http_response.h"

namespace vqx::proxy {
namespace {

asio::awaitable<Result<void, ProxyError>> write_request(BufferedStream& stream, std::string_view request) {
  std::span<const std::uint8_t> rest(reinterpret_cast<const std::uint8_t*>(request.data()), request.size());
  while (!rest.empty()) {
    auto wrote = co_await stream.write_some(rest);
    if (!wrote) co_return ProxyError(std::move(wrote).error());
    if (*wrote == 0) co_return ProxyError(stream::IoError(stream::IoErrorKind::WriteZero, "failed to write whole buffer"));
    rest = rest.subspan(*wrote);
  }
  auto flushed = co_await stream.flush();
  if (!flushed) co_return ProxyError(std::move(flushed).error());
  co_return Result<void, ProxyError>();
}

bool ends_header(const std::vector<std::uint8_t>& text) {
  const std::size_t n = text.size();
  return n >= 4 && text[n - 4] == '\r' && text[n - 3] == '\n' && text[n - 2] == '\r' && text[n - 1] == '\n';
}

}  // namespace

std::string write_http_connect(const std::optional<ProxyAuth>& auth, std::string_view host, std::uint16_t port) {
  const std::string authority = std::string(host) + ":" + std::to_string(port);
  std::string request = "CONNECT " + authority + " HTTP/1.1\r\nHost: " + authority + "\r\n";
  if (auth) {
    const std::string credentials = auth->username + ":" + auth->password;
    request += "Proxy-Authorization: Basic " +
               encode_base64(std::span(reinterpret_cast<const std::uint8_t*>(credentials.data()), credentials.size())) +
               "\r\n";
  }
  request += "\r\n";
  return request;
}

asio::awaitable<Result<std::unique_ptr<BufferedStream>, ProxyError>> http_connect(
    std::unique_ptr<tcp::ByteStream> inner, const std::optional<ProxyAuth>& auth, const TargetAddress& target) {
  auto stream = std::make_unique<BufferedStream>(std::move(inner));
  const auto [host, port] = format_host_port(target);
  auto written = co_await write_request(*stream, write_http_connect(auth, host, port));
  if (!written) co_return std::move(written).error();

  std::vector<std::uint8_t> response;
  for (;;) {
    const std::size_t before = response.size();
    auto read = co_await stream->read_line(response, kMaxResponseHeaderLength);
    if (!read) co_return ProxyError(std::move(read).error());
    if (*read == 0) co_return ProxyError(ProxyError::EndOfFile{});
    // Past the limit the line was cut short, so its text cannot be judged.
    if (response.size() > kMaxResponseHeaderLength) {
      co_return ProxyError(ProxyError::MaximumResponseHeaderLengthExceeded{response.size()});
    }
    const std::string_view line(reinterpret_cast<const char*>(response.data() + before), *read);
    if (!is_valid_utf8(line)) {
      co_return ProxyError(stream::IoError(stream::IoErrorKind::InvalidData, "stream did not contain valid UTF-8"));
    }
    if (ends_header(response)) break;
  }
  const std::string_view text(reinterpret_cast<const char*>(response.data()), response.size());
  auto head = parse_http_response(text, kMaxResponseHeaders);
  if (!head) co_return ProxyError(head.error());
  if (!head->status) co_return ProxyError(ProxyError::NoHttpCode{});
  if (*head->status != 200) co_return ProxyError(ProxyError::HttpCode200{*head->status});
  co_return std::move(stream);
}

}  // namespace vqx::proxy
