#include "ipc/channel/option_exchange.h"

#include <unistd.h>

#include "config/config.h"
#include "config/option_key_names.h"
#include "ipc/channel/client_connect.h"
#include "ipc/data.h"

namespace marovane::ipc {

using vqx::config::Config;

namespace {

// The reply of a server of our own uid to `request` on the main channel, if it came in time.
asio::awaitable<std::optional<Data>> ask_own_server(Data request) {
  auto connection = co_await ipc_connect(kExchangeTimeoutMs, "");
  if (!connection.ok()) co_return std::nullopt;
  const auto server_uid = connection->peer_uid();
  if (!server_uid || *server_uid != ::geteuid()) co_return std::nullopt;
  auto sent = co_await connection->send(request);
  if (!sent.ok()) co_return std::nullopt;
  auto reply = co_await connection->next_timeout(kExchangeTimeoutMs);
  if (!reply.ok()) co_return std::nullopt;
  co_return std::move(reply.value());
}

}  // namespace

asio::awaitable<std::map<std::string, std::string>> get_options_async() {
  Data request = data::Options{};
  auto reply = co_await ask_own_server(std::move(request));
  if (reply) {
    if (auto* options = std::get_if<data::Options>(&*reply); options != nullptr && options->c) {
      Config::set_options(*options->c);
      co_return std::move(*options->c);
    }
  }
  co_return Config::get_options();
}

asio::awaitable<SocksWsPair> get_socks_ws_async() {
  Data request = data::SocksWs{};
  auto reply = co_await ask_own_server(std::move(request));
  if (reply) {
    if (auto* socks = std::get_if<data::SocksWs>(&*reply); socks != nullptr && socks->c) {
      SocksWsPair pair = **socks->c;
      Config::set_socks(pair.first);
      Config::set_option(std::string(vqx::config::option_keys::kAllowWebsocket), pair.second);
      co_return pair;
    }
  }
  co_return SocksWsPair(Config::get_socks(), Config::get_option(vqx::config::option_keys::kAllowWebsocket));
}

}  // namespace marovane::ipc
