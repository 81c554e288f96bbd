#include "ipc/channel/dispatcher/option_requests.h"

#include <functional>

#include "common/nat_test.h"
#include "config/config.h"
#include "config/key_pair.h"
#include "config/local/local_config.h"
#include "config/option_key_names.h"
#include "ipc/channel/blocking_pool.h"
#include "ipc/channel/dispatcher/ipc_services.h"
#include "ipc/channel/dispatcher/option_helpers.h"
#include "ipc/channel/option_change_guard.h"
#include "ipc/channel/reply.h"
#include "ipc/data.h"
#include "log/log.h"

namespace marovane::ipc {
namespace {

using vqx::config::Config;

constexpr const char* kTarget = "libmarovane::ipc";

}  // namespace

asio::awaitable<std::optional<std::string>> apply_options_request(StringMap options) {
  const auto& services = ipc_services();
  if (!services.effective_options_snapshot || !services.trusted_device_auth_options_changed) {
    co_return service_unavailable("Trusted-device option policy");
  }
  const StringMap current = Config::get_options();
  const StringMap proposed = services.effective_options_snapshot(options);
  const bool changed = services.trusted_device_auth_options_changed(current, proposed);
  const auto policy = services.apply_trusted_device_policy;
  std::function<std::optional<std::string>()> job = [policy, options = std::move(options), changed] {
    if (!policy) return std::optional<std::string>(service_unavailable("Trusted-device option policy"));
    return policy(options, changed);
  };
  auto ran = co_await run_blocking(std::move(job), std::string("option change"));
  co_return ran ? *ran : std::optional<std::string>(ran.error());
}

asio::awaitable<void> handle_options_request(data::Options request, Connection& connection) {
  if (!request.c) {
    Data answer = data::Options{Config::get_options()};
    const auto where = ReplySite::current();
    co_await send_reply(connection, std::move(answer), where);
    co_return;
  }
  auto guard = OptionChangeGuard::capture();
  const bool direct_before = common::is_direct_connection_mode();
  if (const auto key = request.c->find("privacy-mode-impl-key"); key != request.c->end()) {
    switch_privacy_mode_impl(key->second);
  }
  auto error = co_await apply_options_request(std::move(*request.c));
  Data answer = error ? Data(data::SecurityConfigError{*error}) : Data(data::Options{});
  const auto where = ReplySite::current();
  co_await send_reply(connection, std::move(answer), where);
  retest_nat_if_mode_changed(direct_before);
  // The guard compares the options and requests the restarts as it goes.
}

asio::awaitable<void> handle_nat_type_request(Connection& connection) {
  Data answer = data::NatType{Config::get_nat_type()};
  const auto where = ReplySite::current();
  co_await send_reply(connection, std::move(answer), where);
}

asio::awaitable<void> handle_confirmed_key_request(data::ConfirmedKey request, Connection& connection) {
  if (request.c) co_return;
  data::ConfirmedKey key;
  if (Config::get_key_confirmed()) {
    auto pair = vqx::config::get_key_pair();
    key.c.emplace(std::move(pair.secret_key), std::move(pair.public_key));
  }
  Data answer = std::move(key);
  const auto where = ReplySite::current();
  co_await send_reply(connection, std::move(answer), where);
}

asio::awaitable<void> handle_socks_request(data::Socks request, Connection& connection) {
  if (!request.c) {
    Data answer = data::Socks{Config::get_socks()};
    const auto where = ReplySite::current();
    co_await send_reply(connection, std::move(answer), where);
    co_return;
  }
  const bool direct_before = common::is_direct_connection_mode();
  if (request.c->proxy.empty()) {
    Config::set_socks(std::nullopt);
  } else {
    Config::set_socks(request.c);
  }
  request_server_restart();
  VQX_INFO(vqx::log::get(kTarget), "socks updated");
  retest_nat_if_mode_changed(direct_before);
}

asio::awaitable<void> handle_socks_ws_request(data::SocksWs request, Connection& connection) {
  if (request.c) co_return;
  Data answer = data::SocksWs{SocksWsPair{Config::get_socks(), Config::get_option(vqx::config::option_keys::kAllowWebsocket)}};
  const auto where = ReplySite::current();
  co_await send_reply(connection, std::move(answer), where);
}

asio::awaitable<void> handle_hwcodec_config_request(data::HwCodecConfig request, Connection& connection) {
  const auto& services = ipc_services();
  if (request.c) {
    if (!services.set_hwcodec_config) {
      VQX_DEBUG(vqx::log::get(kTarget), "{}", service_unavailable("Hardware-codec configuration"));
      co_return;
    }
    services.set_hwcodec_config(*request.c);
    co_return;
  }
  std::optional<std::string> text;
  if (!services.get_hwcodec_config) {
    VQX_DEBUG(vqx::log::get(kTarget), "{}", service_unavailable("Hardware-codec configuration"));
  } else if (const auto config = services.get_hwcodec_config()) {
    text = quarn::hwcodec::compact_hwcodec_json(*config).value_or(std::string());
  }
  Data answer = data::HwCodecConfig{std::move(text)};
  const auto where = ReplySite::current();
  co_await send_reply(connection, std::move(answer), where);
}

void handle_check_hwcodec_request() {
  const auto& start = ipc_services().start_hwcodec_check;
  if (!start) {
    VQX_DEBUG(vqx::log::get(kTarget), "{}", service_unavailable("Hardware-codec probe"));
    return;
  }
  start();
}

asio::awaitable<void> handle_screencast_token_request(data::WaylandScreencastRestoreToken request,
                                                      Connection& connection) {
  auto& [key, action] = request.c;
  std::string value;
  if (action == "clear") {
    vqx::config::LocalConfig::set_option(key, "");
  } else if (action == "get") {
    value = get_local_option_with_defaults(key);
  } else {
    co_return;
  }
  Data answer = data::WaylandScreencastRestoreToken{{std::move(key), std::move(value)}};
  const auto where = ReplySite::current();
  co_await send_reply(connection, std::move(answer), where);
}

}  // namespace marovane::ipc
