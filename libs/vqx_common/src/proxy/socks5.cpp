#include "proxy/socks5.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace vqx::proxy {
namespace {

// Every message of the handshake fits this buffer: the user/password request is the longest.
constexpr std::size_t kHandshakeBufferSize = 513;

using Step = Result<void, Socks5Failure>;

Socks5Failure failure(std::string text) { return Socks5Error{std::move(text)}; }

asio::awaitable<Step> write_all(tcp::ByteStream& stream, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    auto wrote = co_await stream.write_some(bytes);
    if (!wrote) co_return Socks5Failure(std::move(wrote).error());
    if (*wrote == 0) co_return Socks5Failure(stream::IoError(stream::IoErrorKind::WriteZero, "failed to write whole buffer"));
    bytes = bytes.subspan(*wrote);
  }
  auto flushed = co_await stream.flush();
  if (!flushed) co_return Socks5Failure(std::move(flushed).error());
  co_return Step();
}

asio::awaitable<Step> read_exact(tcp::ByteStream& stream, std::span<std::uint8_t> into) {
  while (!into.empty()) {
    auto read = co_await stream.read_some(into);
    if (!read) co_return Socks5Failure(std::move(read).error());
    if (*read == 0) co_return Socks5Failure(stream::IoError(stream::IoErrorKind::UnexpectedEof, "early eof"));
    into = into.subspan(*read);
  }
  co_return Step();
}

std::string reply_text(std::uint8_t code) {
  switch (code) {
    case 1: return "General SOCKS server failure";
    case 2: return "Connection not allowed by ruleset";
    case 3: return "Network unreachable";
    case 4: return "Host unreachable";
    case 5: return "Connection refused";
    case 6: return "TTL expired";
    case 7: return "Command not supported";
    case 8: return "Address type not supported";
    default: return "Unknown auth method";
  }
}

std::vector<std::uint8_t> connect_request(const TargetAddress& target) {
  std::vector<std::uint8_t> request = {5, 1, 0};
  std::uint16_t port = 0;
  if (const auto* domain = std::get_if<TargetAddress::Domain>(&target.value)) {
    request.push_back(3);
    request.push_back(static_cast<std::uint8_t>(domain->host.size()));
    request.insert(request.end(), domain->host.begin(), domain->host.end());
    port = domain->port;
  } else {
    const auto& endpoint = std::get<asio::ip::tcp::endpoint>(target.value);
    const auto address = endpoint.address();
    if (address.is_v4()) {
      request.push_back(1);
      const auto bytes = address.to_v4().to_bytes();
      request.insert(request.end(), bytes.begin(), bytes.end());
    } else {
      request.push_back(4);
      const auto bytes = address.to_v6().to_bytes();
      request.insert(request.end(), bytes.begin(), bytes.end());
    }
    port = endpoint.port();
  }
  request.push_back(static_cast<std::uint8_t>(port >> 8));
  request.push_back(static_cast<std::uint8_t>(port & 0xFF));
  return request;
}

asio::awaitable<Step> authenticate(tcp::ByteStream& stream, const ProxyAuth& auth) {
  std::vector<std::uint8_t> request = {1, static_cast<std::uint8_t>(auth.username.size())};
  request.insert(request.end(), auth.username.begin(), auth.username.end());
  request.push_back(static_cast<std::uint8_t>(auth.password.size()));
  request.insert(request.end(), auth.password.begin(), auth.password.end());
  auto sent = co_await write_all(stream, request);
  if (!sent) co_return sent;
  std::array<std::uint8_t, 2> reply{};
  auto read = co_await read_exact(stream, reply);
  if (!read) co_return read;
  if (reply[0] != 1) co_return failure("Invalid response version");
  if (reply[1] != 0) co_return failure("Password auth failure, code: " + std::to_string(reply[1]));
  co_return Step();
}

}  // namespace

asio::awaitable<Result<void, Socks5Failure>> socks5_connect(tcp::ByteStream& stream, const TargetAddress& target,
                                                            const std::optional<ProxyAuth>& auth) {
  if (auth) {
    if (auth->username.empty() || auth->username.size() > 255) {
      co_return failure("Invalid auth values: username length should between 1 to 255");
    }
    if (auth->password.empty() || auth->password.size() > 255) {
      co_return failure("Invalid auth values: password length should between 1 to 255");
    }
  }
  const std::vector<std::uint8_t> greeting = auth ? std::vector<std::uint8_t>{5, 2, 0, 2} : std::vector<std::uint8_t>{5, 1, 0};
  auto sent = co_await write_all(stream, greeting);
  if (!sent) co_return sent;
  std::array<std::uint8_t, 2> choice{};
  auto read = co_await read_exact(stream, choice);
  if (!read) co_return read;
  if (choice[0] != 5) co_return failure("Invalid response version");
  if (choice[1] == 2) {
    if (!auth) co_return failure("Authorization required");
    auto authenticated = co_await authenticate(stream, *auth);
    if (!authenticated) co_return authenticated;
  } else if (choice[1] == 255) {
    co_return failure("No acceptable auth methods");
  } else if (choice[1] != 0) {
    co_return failure("Unknown auth method");
  }

  sent = co_await write_all(stream, connect_request(target));
  if (!sent) co_return sent;
  std::array<std::uint8_t, kHandshakeBufferSize> buffer{};
  read = co_await read_exact(stream, std::span(buffer).first(4));
  if (!read) co_return read;
  if (buffer[0] != 5) co_return failure("Invalid response version");
  if (buffer[2] != 0) co_return failure("Invalid reserved byte");
  if (buffer[1] != 0) co_return failure(reply_text(buffer[1]));
  std::size_t rest = 0;
  switch (buffer[3]) {
    case 1: rest = 4 + 2; break;
    case 4: rest = 16 + 2; break;
    case 3: {
      read = co_await read_exact(stream, std::span(buffer).subspan(4, 1));
      if (!read) co_return read;
      rest = buffer[4] + 2u;
      break;
    }
    default: co_return failure("Unknown address type");
  }
  read = co_await read_exact(stream, std::span(buffer).subspan(5, rest));
  if (!read) co_return read;
  co_return Step();
}

}  // namespace vqx::proxy
