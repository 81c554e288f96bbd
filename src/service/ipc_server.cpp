#include "service/ipc_server.h"

#include <boost/asio/io_context.hpp>

#include "ipc/auth/peer_auth.h"
#include "ipc/channel/postfix.h"
#include "ipc/channel/protected_listener.h"
#include "ipc/channel/service_task.h"
#include "log/log.h"

namespace marovane::service {

namespace asio = boost::asio;

asio::awaitable<vqx::stream::Status> run_ipc_server(std::string postfix, std::function<void()> on_listening) {
  auto listener = co_await ipc::bind_ipc_listener(postfix);
  if (!listener.ok()) co_return std::move(listener).error();
  if (on_listening) on_listening();
  const bool protected_postfix = ipc::is_protected_ipc_postfix(postfix);
  const auto executor = co_await asio::this_coro::executor;
  for (;;) {
    boost::system::error_code error;
    auto socket = co_await listener->async_accept(asio::redirect_error(asio::use_awaitable, error));
    if (error) {
      VQX_ERROR(vqx::log::get("libmarovane::ipc"), "Couldn't get client: {} (code {}, {})", error.message(),
                error.value(), error.category().name());
      continue;
    }
    // The check runs before anything is read; a refused peer is simply dropped.
    if (protected_postfix && !ipc::auth::authorize_ipc_peer(socket.native_handle(), postfix)) continue;
    asio::co_spawn(executor, ipc::serve_ipc_connection(ipc::Connection(std::move(socket)), postfix), asio::detached);
  }
}

vqx::stream::Status run_ipc_server_blocking(const std::string& postfix, std::function<void()> on_listening) {
  asio::io_context runtime(1);
  std::optional<vqx::stream::Status> outcome;
  asio::co_spawn(runtime, run_ipc_server(postfix, std::move(on_listening)), [&](std::exception_ptr failure, vqx::stream::Status status) {
    if (failure) std::rethrow_exception(failure);
    outcome = std::move(status);
    runtime.stop();
  });
  runtime.run();
  return outcome ? std::move(*outcome) : vqx::stream::Status();
}

}  // namespace marovane::service
