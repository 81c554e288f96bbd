#include "ipc/channel/dispatcher/dispatcher.h"

#include "ipc/channel/config_sync_handler.h"
#include "ipc/channel/dispatcher/close_sequence.h"
#include "ipc/channel/dispatcher/config_requests.h"
#include "ipc/channel/dispatcher/option_requests.h"
#include "ipc/channel/dispatcher/process_tables.h"
#include "ipc/channel/dispatcher/session_requests.h"
#include "ipc/channel/reply.h"
#include "ipc/data.h"

namespace marovane::ipc {
namespace {

asio::awaitable<void> reply_with(Connection& connection, Data answer, ReplySite where) {
  co_await send_reply(connection, std::move(answer), where);
}

}  // namespace

asio::awaitable<void> handle_ipc_data(Data request, Connection& connection) {
  auto& tables = process_tables();
  if (auto* sync = std::get_if<data::SyncConfig>(&request)) {
    co_await handle_sync_config(std::move(*sync), connection);
  } else if (auto* config = std::get_if<data::Config>(&request)) {
    co_await handle_config_request(std::move(*config), connection);
  } else if (auto* options = std::get_if<data::Options>(&request)) {
    co_await handle_options_request(std::move(*options), connection);
  } else if (std::holds_alternative<data::NatType>(request)) {
    co_await handle_nat_type_request(connection);
  } else if (auto* key = std::get_if<data::ConfirmedKey>(&request)) {
    co_await handle_confirmed_key_request(std::move(*key), connection);
  } else if (auto* socks = std::get_if<data::Socks>(&request)) {
    co_await handle_socks_request(std::move(*socks), connection);
  } else if (auto* socks_ws = std::get_if<data::SocksWs>(&request)) {
    co_await handle_socks_ws_request(std::move(*socks_ws), connection);
  } else if (auto* codec = std::get_if<data::HwCodecConfig>(&request)) {
    co_await handle_hwcodec_config_request(std::move(*codec), connection);
  } else if (std::holds_alternative<data::CheckHwcodec>(request)) {
    handle_check_hwcodec_request();
  } else if (auto* token = std::get_if<data::WaylandScreencastRestoreToken>(&request)) {
    co_await handle_screencast_token_request(std::move(*token), connection);
  } else if (std::holds_alternative<data::SystemInfo>(request)) {
    co_await handle_system_info_request(connection);
  } else if (std::holds_alternative<data::ClickTime>(request)) {
    Data answer = data::ClickTime{tables.last_click_time.load()};
    co_await reply_with(connection, std::move(answer), ReplySite::current());
  } else if (std::holds_alternative<data::MouseMoveTime>(request)) {
    Data answer = data::MouseMoveTime{tables.last_mouse_move_time.load()};
    co_await reply_with(connection, std::move(answer), ReplySite::current());
  } else if (std::holds_alternative<data::Close>(request)) {
    co_await run_close_sequence();
  } else if (std::holds_alternative<data::OnlineStatus>(request)) {
    co_await handle_online_status_request(connection);
  } else if (std::holds_alternative<data::TestRendezvousServer>(request)) {
    start_rendezvous_server_test();
  } else if (std::holds_alternative<data::Deployed>(request)) {
    handle_deployed_request();
  } else if (auto* switch_request = std::get_if<data::SwitchSidesRequest>(&request)) {
    co_await handle_switch_sides_request(std::move(*switch_request), connection);
  } else if (auto* switch_uuid = std::get_if<data::SwitchSidesUuid>(&request)) {
    co_await handle_switch_sides_uuid(std::move(*switch_uuid), connection);
  } else if (auto* video = std::get_if<data::VideoConnCount>(&request)) {
    if (!video->c) {
      Data answer = data::VideoConnCount{video_connection_count()};
      co_await reply_with(connection, std::move(answer), ReplySite::current());
    }
  } else if (auto* trusted = std::get_if<data::TrustedDeviceManagement>(&request)) {
    co_await handle_trusted_device_request(std::move(*trusted), connection);
  } else if (auto* count = std::get_if<data::ControllingSessionCount>(&request)) {
    tables.controlling_session_count.exchange(count->c);
  } else if (auto* no_conns = std::get_if<data::HasNoActiveConns>(&request)) {
    if (!no_conns->c) {
      Data answer = data::HasNoActiveConns{has_no_active_connections()};
      co_await reply_with(connection, std::move(answer), ReplySite::current());
    }
  } else if (std::holds_alternative<data::ControlPermissionsRemoteModify>(request)) {
    Data answer = data::ControlPermissionsRemoteModify{remote_modify_permission()};
    co_await reply_with(connection, std::move(answer), ReplySite::current());
  }
  // Every other variant passes between other processes of the product: left alone.
}

}  // namespace marovane::ipc
