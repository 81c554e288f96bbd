#include "ipc/channel/dispatcher/session_requests.h"

#include <boost/asio/post.hpp>

#include <functional>
#include <thread>

#include "base/utf8.h"
#include "config/config.h"
#include "config/paths.h"
#include "ipc/channel/blocking_pool.h"
#include "ipc/channel/dispatcher/ipc_services.h"
#include "ipc/channel/dispatcher/process_tables.h"
#include "ipc/channel/option_change_guard.h"
#include "ipc/channel/reply.h"
#include "ipc/data.h"
#include "log/log.h"
#include "service/service_main.h"

namespace marovane::ipc {
namespace {

constexpr const char* kTarget = "libmarovane::ipc";

std::string utf8_or_empty(const std::filesystem::path& path) {
  std::string text = path.string();
  return vqx::is_valid_utf8(text) ? text : std::string();
}

// Registers the grant in the background; nothing waits for it.
void spawn_switch_grant_registration(std::string uuid) {
  const auto registration = ipc_services().register_switch_grant;
  if (!registration) {
    VQX_DEBUG(vqx::log::get(kTarget), "{}", service_unavailable("Switch-grant registration"));
    return;
  }
  asio::post(blocking_pool(), [registration, uuid = std::move(uuid)] {
    try {
      if (auto error = registration(uuid)) VQX_WARN(vqx::log::get(kTarget), "{}", *error);
    } catch (const std::exception& error) {
      VQX_WARN(vqx::log::get(kTarget), "switch grant registration failed: {}", error.what());
    }
  });
}

}  // namespace

std::string system_info_text() {
  return "log_path: " + utf8_or_empty(vqx::config::log_dir()) +
         ", config: " + utf8_or_empty(vqx::config::config_file_path("")) +
         ", username: " + service::current_username();
}

asio::awaitable<void> handle_system_info_request(Connection& connection) {
  Data answer = data::SystemInfo{system_info_text()};
  const auto where = ReplySite::current();
  co_await send_reply(connection, std::move(answer), where);
}

asio::awaitable<void> handle_online_status_request(Connection& connection) {
  Data answer = data::OnlineStatus{std::pair{latest_online_time(), vqx::config::Config::get_key_confirmed()}};
  const auto where = ReplySite::current();
  co_await send_reply(connection, std::move(answer), where);
}

void start_rendezvous_server_test() {
  const auto test = ipc_services().test_rendezvous_servers;
  if (!test) {
    VQX_DEBUG(vqx::log::get(kTarget), "{}", service_unavailable("Rendezvous server test"));
    return;
  }
  try {
    std::thread(test).detach();
  } catch (const std::system_error& error) {
    VQX_ERROR(vqx::log::get(kTarget), "failed to start the rendezvous server test: {}", error.what());
  }
}

void handle_deployed_request() {
  process_tables().deployed.exchange(false);
  request_server_restart();
}

asio::awaitable<void> handle_switch_sides_request(data::SwitchSidesRequest request, Connection& connection) {
  const Uuid uuid = new_uuid_v4();
  record_switch_sides_request(request.c, uuid);
  spawn_switch_grant_registration(uuid_text(uuid));
  Data answer = data::SwitchSidesRequest{uuid_text(uuid)};
  const auto where = ReplySite::current();
  co_await send_reply(connection, std::move(answer), where);
}

asio::awaitable<void> handle_switch_sides_uuid(data::SwitchSidesUuid request, Connection& connection) {
  auto& [text, peer_id, mode, outcome] = request.c;
  if (outcome) co_return;
  const auto uuid = parse_uuid(text);
  outcome = uuid ? check_switch_sides_uuid(*uuid, mode, peer_id) : false;
  Data answer = std::move(request);
  const auto where = ReplySite::current();
  co_await send_reply(connection, std::move(answer), where);
}

asio::awaitable<void> handle_trusted_device_request(data::TrustedDeviceManagement request, Connection& connection) {
  const auto job_slot = ipc_services().run_trusted_device_job;
  std::function<vqx::Result<TrustedDeviceReply, std::string>()> job = [job_slot, command = std::move(request.c)] {
    using Outcome = vqx::Result<TrustedDeviceReply, std::string>;
    if (!job_slot) return Outcome::failure(service_unavailable("Trusted-device job"));
    return job_slot(command);
  };
  auto ran = co_await run_blocking(std::move(job), std::string("trusted-device job"));
  TrustedDeviceResult result = !ran    ? TrustedDeviceResult::err(ran.error())
                               : !*ran ? TrustedDeviceResult::err(ran->error())
                                       : TrustedDeviceResult::ok(std::move(ran->value()));
  Data answer = data::TrustedDeviceResponse{std::move(result)};
  const auto where = ReplySite::current();
  co_await send_reply(connection, std::move(answer), where);
}

}  // namespace marovane::ipc
