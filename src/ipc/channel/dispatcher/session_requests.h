#pragma once

#include "ipc/channel/connection.h"
#include "ipc/data_fwd.h"

// Requests about the server's connections, the switch-sides handshake, trusted devices and
// the process itself.
namespace marovane::ipc {

asio::awaitable<void> handle_system_info_request(Connection& connection);
asio::awaitable<void> handle_online_status_request(Connection& connection);
void start_rendezvous_server_test();
void handle_deployed_request();
asio::awaitable<void> handle_switch_sides_request(data::SwitchSidesRequest request, Connection& connection);
asio::awaitable<void> handle_switch_sides_uuid(data::SwitchSidesUuid request, Connection& connection);
asio::awaitable<void> handle_trusted_device_request(data::TrustedDeviceManagement request, Connection& connection);

// "log_path: …, config: …, username: …".
std::string system_info_text();

}  // namespace marovane::ipc
