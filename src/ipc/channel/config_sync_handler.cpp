#include "ipc/channel/config_sync_handler.h"

#include <functional>

#include "ipc/channel/blocking_pool.h"
#include "ipc/channel/config_sync.h"
#include "ipc/channel/option_change_guard.h"
#include "ipc/channel/reply.h"
#include "ipc/data.h"
#include "trusted_devices/config_sync.h"

namespace marovane::ipc {
namespace {

asio::awaitable<void> store_pair(SyncConfigPair pair, Connection& connection) {
  auto guard = OptionChangeGuard::capture();
  std::function<std::optional<std::string>()> job = [pair = std::move(pair)]() mutable {
    return trusted_devices::store_synced_config(std::move(pair.first), std::move(pair.second));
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
  // Served on this thread when nothing has to wait or be read from disk.
  if (auto held = try_read_synced_pair()) {
    Data answer = Data(data::SyncConfig{std::move(*held)});
    const auto where = ReplySite::current();
    co_await send_reply(connection, std::move(answer), where);
    co_return;
  }
  std::function<vqx::Result<SyncConfigPair, std::string>()> job = [] { return read_synced_pair(); };
  std::string what = "configuration read";
  auto pair = co_await run_blocking(std::move(job), std::move(what));
  std::optional<std::string> error;
  if (!pair) {
    error = pair.error();
  } else if (!*pair) {
    error = pair->error();
  }
  // Built apart from the co_await: temporaries inside a co_await expression are not safe with
  // every compiler we build with.
  Data answer = error ? Data(data::SecurityConfigError{*error})
                      : Data(data::SyncConfig{std::move(pair->value())});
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
