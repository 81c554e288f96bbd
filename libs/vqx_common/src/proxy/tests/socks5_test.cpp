#include "proxy/socks5.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/write.hpp>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tcp/socket_byte_stream.h"
#include "vqx_common/testing/loopback_server.h"
#include "vqx_common/testing/run_to_completion.h"

namespace vqx::proxy {
namespace {

using Bytes = std::vector<std::uint8_t>;

struct Handshake {
  Bytes sent;  // what the client sent to the proxy
  std::string error;  // "" on success
};

// A scripted SOCKS5 proxy that sends `replies` at once and closes its side, then records what the client sends
// until the client closes.
Handshake run_handshake(const Bytes& replies, const std::string& target_text, std::optional<ProxyAuth> auth) {
  asio::io_context io;
  Handshake handshake;
  tcp::testing::run_to_completion(io, [&]() -> asio::awaitable<void> {
    auto pair = tcp::testing::value_or_throw(co_await tcp::testing::loopback_socket_pair());
    bool proxy_done = false;
    asio::co_spawn(
        io,
        [&, server = std::move(pair.server)]() mutable -> asio::awaitable<void> {
          boost::system::error_code error;
          co_await asio::async_write(server, asio::buffer(replies), asio::redirect_error(asio::use_awaitable, error));
          server.shutdown(asio::ip::tcp::socket::shutdown_send, error);
          std::array<std::uint8_t, 600> buffer{};
          for (;;) {
            const std::size_t n =
                co_await server.async_read_some(asio::buffer(buffer), asio::redirect_error(asio::use_awaitable, error));
            if (error) break;
            handshake.sent.insert(handshake.sent.end(), buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(n));
          }
          proxy_done = true;
        },
        asio::detached);
    {
      tcp::SocketByteStream client(std::move(pair.client));
      const auto done = co_await socks5_connect(client, *parse_target_address(target_text), auth);
      if (!done) {
        handshake.error = std::visit(
            [](const auto& error) -> std::string {
              if constexpr (std::is_same_v<std::decay_t<decltype(error)>, Socks5Error>) {
                return error.message;
              } else {
                return error.message();
              }
            },
            done.error());
      }
    }
    while (!proxy_done) co_await tcp::testing::yield();
  }());
  return handshake;
}

const Bytes kNoAuth = {5, 0};
const Bytes kSuccessV4 = {5, 0, 0, 1, 127, 0, 0, 1, 0x1F, 0x90};

Bytes join(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

TEST(Socks5, SendsTheMessagesOfEachTargetKind) {
  const auto v4 = run_handshake(join({kNoAuth, kSuccessV4}), "10.0.0.5:21116", std::nullopt);
  EXPECT_EQ(v4.error, "");
  EXPECT_EQ(v4.sent, (Bytes{5, 1, 0, 5, 1, 0, 1, 10, 0, 0, 5, 0x52, 0x7C}));

  const auto v6 = run_handshake(join({kNoAuth, Bytes{5, 0, 0, 4}, Bytes(18, 0)}), "[2001:db8::5]:21116", std::nullopt);
  EXPECT_EQ(v6.error, "");
  EXPECT_EQ(v6.sent, (Bytes{5, 1, 0, 5, 1, 0, 4, 0x20, 0x01, 0x0d, 0xb8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5, 0x52, 0x7C}));

  // A host name goes to the proxy unresolved; the bound address may be a name too.
  const auto name = run_handshake(join({Bytes{5, 2, 1, 0}, Bytes{5, 0, 0, 3, 2, 'h', 'i', 0, 1}}), "rs.example:80",
                                  ProxyAuth{"u", "pw"});
  EXPECT_EQ(name.error, "");
  EXPECT_EQ(name.sent, (Bytes{5, 2, 0, 2, 1, 1, 'u', 2, 'p', 'w', 5, 1, 0, 3, 10, 'r', 's', '.', 'e', 'x', 'a', 'm',
                              'p', 'l', 'e', 0, 80}));
}

TEST(Socks5, FailuresCarryTheirTexts) {
  struct Case {
    Bytes replies;
    std::optional<ProxyAuth> auth;
    std::string error;
  };
  const ProxyAuth auth{"user", "pass"};
  std::vector<Case> cases = {
      {{4, 0}, std::nullopt, "Invalid response version"},
      {{5, 2}, std::nullopt, "Authorization required"},
      {{5, 255}, std::nullopt, "No acceptable auth methods"},
      {{5, 1}, std::nullopt, "Unknown auth method"},
      {{5, 2, 2, 0}, auth, "Invalid response version"},
      {{5, 2, 1, 1}, auth, "Password auth failure, code: 1"},
      {{5, 0, 4, 0, 0, 1}, std::nullopt, "Invalid response version"},
      {{5, 0, 5, 0, 1, 1}, std::nullopt, "Invalid reserved byte"},
      {{5, 0, 5, 0, 0, 9}, std::nullopt, "Unknown address type"},
      {{5, 0, 5, 0}, std::nullopt, "early eof"},
      {{}, ProxyAuth{std::string(256, 'u'), "p"}, "Invalid auth values: username length should between 1 to 255"},
      {{}, ProxyAuth{"u", ""}, "Invalid auth values: password length should between 1 to 255"},
  };
  const std::vector<std::string> reply_texts = {
      "General SOCKS server failure", "Connection not allowed by ruleset", "Network unreachable", "Host unreachable",
      "Connection refused", "TTL expired", "Command not supported", "Address type not supported", "Unknown auth method"};
  for (std::uint8_t code = 1; code <= 9; ++code) {
    cases.push_back({{5, 0, 5, code, 0, 1}, std::nullopt, reply_texts[code - 1]});
  }
  for (const auto& c : cases) {
    const auto handshake = run_handshake(c.replies, "10.0.0.5:1", c.auth);
    EXPECT_EQ(handshake.error, c.error);
    if (c.replies.empty()) {
      EXPECT_TRUE(handshake.sent.empty()) << "credentials are checked before anything is sent";
    }
  }
}

}  // namespace
}  // namespace vqx::proxy
