#include "updater/session_query/session_query.h"

#include <boost/asio/io_context.hpp>

#include <filesystem>

#include "config/app_name.h"
#include "config/paths.h"
#include "ipc/auth/peer_auth.h"
#include "ipc/channel/client_connect.h"
#include "ipc/data.h"
#include "log/log.h"
#include "platform/console_users/console_users.h"
#include "platform/peer_credentials.h"
#include "platform/process_info.h"
#include "platform/root_dir.h"
#include "process/system_command_runner.h"

namespace marovane::updater {
namespace {

using Outcome = vqx::Result<bool, std::string>;

// The installed app's executable, whose server alone may answer for its user.
std::optional<std::string> expected_executable() {
  const std::string name = vqx::config::app_name();
  std::error_code error;
  const auto path = std::filesystem::canonical(
      platform::resolve("/Applications/" + name + ".app/Contents/MacOS/" + name), error);
  if (error) return std::nullopt;
  return path.string();
}

// The peer on `fd` runs as `uid` and is the installed app.
bool is_expected_peer(int fd, uid_t uid) {
  const platform::PeerCredentials peer = platform::peer_credentials(fd);
  if (!peer.uid || *peer.uid != uid || !peer.pid) return false;
  const auto executable = ipc::auth::peer_executable_path(*peer.pid, uid, platform::boot_ticks_now());
  const auto expected = expected_executable();
  return executable && expected && ipc::auth::same_executable_path(*executable, *expected);
}

asio::awaitable<Outcome> ask(uid_t uid) {
  const std::string id = std::to_string(uid);
  const std::string socket = vqx::config::ipc_dir(uid, "") + "/ipc";
  auto connection = co_await ipc::connect_ipc_endpoint(socket, kSessionQueryTimeoutMs);
  if (!connection) co_return vqx::failure("IPC connection failed for uid " + id + ": " + connection.error().message());
  if (!is_expected_peer(connection->native_handle(), uid)) {
    co_return vqx::failure("IPC connection failed for uid " + id + ": Rejected user IPC peer for uid " + id);
  }
  const ipc::Data request = ipc::data::HasNoActiveConns{std::nullopt};
  auto sent = co_await connection->send(request);
  if (!sent) co_return vqx::failure("IPC send failed for uid " + id + ": " + sent.error().message());
  auto reply = co_await connection->next_timeout(kSessionQueryTimeoutMs);
  if (!reply) {
    if (reply.error().message() == ipc::kResetByPeer) co_return vqx::failure("active-connection IPC closed for uid " + id);
    co_return vqx::failure("active-connection IPC failed for uid " + id + ": " + reply.error().message());
  }
  const auto* answer = *reply ? std::get_if<ipc::data::HasNoActiveConns>(&**reply) : nullptr;
  if (answer == nullptr || !answer->c) co_return vqx::failure("unexpected active-connection IPC response for uid " + id);
  co_return *answer->c;
}

}  // namespace

asio::awaitable<Outcome> query_active_connections(std::vector<uid_t> uids) {
  for (const uid_t uid : uids) {
    auto answer = co_await ask(uid);
    if (!answer) co_return std::move(answer).error();
    if (!*answer) co_return false;
  }
  co_return true;
}

bool check_no_active_connections(const std::function<std::vector<uid_t>()>& gui_session_uids) {
  std::optional<Outcome> outcome;
  try {
    asio::io_context runtime(1);
    asio::co_spawn(
        runtime,
        [&]() -> asio::awaitable<void> { outcome.emplace(co_await query_active_connections(gui_session_uids())); },
        [](std::exception_ptr failure) {
          if (failure) std::rethrow_exception(failure);
        });
    runtime.run();
  } catch (const std::system_error& error) {
    outcome.emplace(vqx::failure("failed to create IPC runtime: " + std::string(error.what())));
  }
  if (*outcome) return **outcome;
  vqx::log::get("libmarovane::updater")
      ->warn("[root-update] Unable to determine active connection state; deferring update: {}", outcome->error());
  return false;
}

bool check_no_active_connections() {
  return check_no_active_connections(
      [] { return platform::gui_session_uids(vqx::process::system_command_runner()); });
}

}  // namespace marovane::updater
