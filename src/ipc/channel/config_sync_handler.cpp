#include "ipc/channel/config_sync_handler.h"

#include <functional>

#include "ipc/channel/blocking_pool.h"
#include "ipc/channel/config_sync.h"
#include "ipc/channel/option_change_guard.h"
#include "ipc/channel/reply.h"
#include "ipc/data.h"

namespace marovane::ipc {

using vqx::config::Config;
using vqx::config::Config2;

namespace {

asio::awaitable<void> store_pair(SyncConfigPair pair, Connection& connection) {
  auto guard = OptionChangeGuard::capture();
  std::function<std::optional<std::string>()> job = [pair = std::move(pair)]() mutable {
    return apply_synced_config(std::move(pair.first), std::move(pair.second));
  };
  std::string what = "configuration sync";
  auto stored = co_await run_blocking(std::move(job), std::move(what));
  std::optional<std::string> error = stored ? *stored : std::optional<std::string>(stored.error());
  Data answer = error ? Data(data::SecurityConfigError{*error}) : Data(data::SyncConfig{});
  const auto where = ReplySite::current();
  co_await send_reply(connection, std::move(answer), where);
  // The guard compares the options and requests restarts once the reply is out.
}

asio::awaitable<void> send_pair(Connection& connection) {
  std::function<vqx::Result<Config2, std::string>()> job = [] { return read_synced_config2(); };
  std::string what = "configuration read";
  auto config2 = co_await run_blocking(std::move(job), std::move(what));
  std::optional<std::string> error;
  if (!config2) {
    error = config2.error();
  } else if (!*config2) {
    error = config2->error();
  }
  // Built apart from the co_await: temporaries inside a co_await expression are not safe with
  // every compiler we build with.
  Data answer = error ? Data(data::SecurityConfigError{*error})
                      : Data(data::SyncConfig{SyncConfigPair(Config::get(), std::move(config2->value()))});
  const auto where = ReplySite::current();
  co_await send_reply(connection, std::move(answer), where);
}

}  // namespace

asio::awaitable<void> handle_sync_config(data::SyncConfig request, Connection& connection) {
  if (request.c) {
    co_await store_pair(std::move(**request.c), connection);
  } else {
    co_await send_pair(connection);
  }
}

}  // namespace marovane::ipc
