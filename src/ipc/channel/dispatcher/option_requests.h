#pragma once

#include "ipc/channel/connection.h"
#include <map>
#include <optional>
#include <string>

#include "ipc/data_fwd.h"

// The option map, proxy, NAT type, confirmed key, codec and screencast-token requests.
namespace marovane::ipc {

asio::awaitable<void> handle_options_request(data::Options request, Connection& connection);
asio::awaitable<void> handle_nat_type_request(Connection& connection);
asio::awaitable<void> handle_confirmed_key_request(data::ConfirmedKey request, Connection& connection);
asio::awaitable<void> handle_socks_request(data::Socks request, Connection& connection);
asio::awaitable<void> handle_socks_ws_request(data::SocksWs request, Connection& connection);
asio::awaitable<void> handle_hwcodec_config_request(data::HwCodecConfig request, Connection& connection);
void handle_check_hwcodec_request();
asio::awaitable<void> handle_screencast_token_request(data::WaylandScreencastRestoreToken request,
                                                      Connection& connection);

// Stores the options with the trusted-device policy applied: the error text on failure.
asio::awaitable<std::optional<std::string>> apply_options_request(std::map<std::string, std::string> options);

}  // namespace marovane::ipc
