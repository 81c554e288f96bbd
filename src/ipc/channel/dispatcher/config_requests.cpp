#include "ipc/channel/dispatcher/config_requests.h"

#include <functional>

#include "config/builtin_switches.h"
#include "config/config.h"
#include "config/key_pair.h"
#include "config/rendezvous.h"
#include "config/temporary_password/temporary_password.h"
#include "ipc/channel/blocking_pool.h"
#include "ipc/channel/dispatcher/ipc_services.h"
#include "ipc/channel/dispatcher/option_helpers.h"
#include "ipc/channel/dispatcher/password_checks.h"
#include "ipc/channel/option_change_guard.h"
#include "ipc/channel/reply.h"
#include "ipc/data.h"
#include "log/log.h"
#include "vqxs_http/sync/account_sync.h"

namespace marovane::ipc {
namespace {

using vqx::config::Config;

constexpr const char* kTarget = "libmarovane::ipc";

std::string joined(const std::vector<std::string>& items) {
  std::string out;
  for (const auto& item : items) {
    if (!out.empty()) out += ',';
    out += item;
  }
  return out;
}

std::optional<std::string> lookup(const std::string& name) {
  if (name == "id") return Config::get_id();
  if (name == "temporary-password") return vqx::config::temporary_password();
  if (name == "permanent-password-storage-and-salt") {
    const auto stored = Config::get_password_storage_and_salt();
    return stored.storage + "\n" + stored.salt;
  }
  if (name == "salt") return Config::get_salt();
  if (name == "rendezvous_server") {
    return vqx::config::get_rendezvous_server() + "," + joined(vqx::config::get_rendezvous_servers());
  }
  if (name == "rendezvous_servers") return joined(vqx::config::get_rendezvous_servers());
  if (name == "fingerprint") {
    if (!Config::get_key_confirmed()) return std::nullopt;
    return public_key_fingerprint(vqx::config::get_key_pair().public_key);
  }
  if (name == "hide_cm") {
    if (!vqxs_http::account_sync_flag() && !is_custom_client()) return std::nullopt;
    return vqx::config::hide_cm_allowed() ? "true" : "false";
  }
  if (name == "voice-call-input") return get_voice_call_input_device();
  if (name == "unlock-pin") return Config::get_unlock_pin();
  if (name == "permanent-password-is-preset") return Config::uses_preset_password() ? "Y" : "N";
  if (name == "permanent-password-set") return Config::has_permanent_password() ? "Y" : "N";
  return std::nullopt;
}

void log_updated(const std::string& name) { VQX_INFO(vqx::log::get(kTarget), "{} updated", name); }

// The flag a permanent-password change is answered with.
asio::awaitable<void> reply_password_flag(Connection& connection, bool changed) {
  Data answer = data::Config{{"permanent-password", std::string(changed ? "Y" : "N")}};
  const auto where = ReplySite::current();
  co_await send_reply(connection, std::move(answer), where);
}

asio::awaitable<void> change_permanent_password(std::string value, Connection& connection) {
  const auto log = vqx::log::get(kTarget);
  if (vqx::config::is_change_permanent_password_disabled()) {
    VQX_WARN(log, "Changing permanent password is disabled");
    co_await reply_password_flag(connection, false);
    co_return;
  }
  const bool check = check_permanent_password(value);
  const auto job_slot = ipc_services().run_permanent_password_job;
  std::function<vqx::Result<bool, std::string>()> job = [job_slot, value = std::move(value), check] {
    using Outcome = vqx::Result<bool, std::string>;
    if (!job_slot) return Outcome::failure(service_unavailable("Permanent-password job"));
    return job_slot(value, check);
  };
  auto ran = co_await run_blocking(std::move(job), std::string("permanent-password change"));
  std::optional<std::string> error;
  bool changed = false;
  if (!ran) {
    error = ran.error();
  } else if (!*ran) {
    error = ran->error();
  } else {
    changed = ran->value();
  }
  if (error) VQX_ERROR(log, "Password change rejected: {}", *error);
  co_await reply_password_flag(connection, changed);
  if (changed) log_updated("permanent-password");
}

asio::awaitable<void> change_salt(std::string value, Connection& connection) {
  const bool differs = value != Config::get_password_storage_and_salt().salt;
  const auto job_slot = ipc_services().run_salt_job;
  std::function<std::optional<std::string>()> job = [job_slot, value = std::move(value), differs] {
    if (!job_slot) return std::optional<std::string>(service_unavailable("Salt job"));
    return job_slot(value, differs);
  };
  auto ran = co_await run_blocking(std::move(job), std::string("salt change"));
  std::optional<std::string> error = ran ? *ran : std::optional<std::string>(ran.error());
  if (error) {
    Data answer = data::SecurityConfigError{*error};
    const auto where = ReplySite::current();
    co_await send_reply(connection, std::move(answer), where);
    co_return;
  }
  log_updated("salt");
}

}  // namespace

asio::awaitable<void> handle_config_request(data::Config request, Connection& connection) {
  auto& [name, value] = request.c;
  if (!value) {
    auto found = lookup(name);
    Data answer = data::Config{{std::move(name), std::move(found)}};
    const auto where = ReplySite::current();
    co_await send_reply(connection, std::move(answer), where);
    co_return;
  }
  if (name == "id") {
    if (value->empty()) {
      VQX_WARN(vqx::log::get(kTarget), "Ignoring empty id write over IPC");
      co_return;
    }
    Config::set_key_confirmed(false);
    Config::set_id(*value);
  } else if (name == "temporary-password") {
    vqx::config::update_temporary_password();
  } else if (name == "permanent-password") {
    co_await change_permanent_password(std::move(*value), connection);
    co_return;
  } else if (name == "salt") {
    co_await change_salt(std::move(*value), connection);
    co_return;
  } else if (name == "unlock-pin") {
    Config::set_unlock_pin(*value);
  } else if (name == "voice-call-input") {
    set_voice_call_input_device(std::move(*value), true);
  } else {
    co_return;
  }
  log_updated(name);
}

}  // namespace marovane::ipc
