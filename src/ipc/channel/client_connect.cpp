#include "ipc/channel/client_connect.h"

#include <sys/un.h>


#include "config/paths.h"
#include "stream/deadline.h"

namespace marovane::ipc {

using vqx::stream::IoError;
using vqx::stream::IoErrorKind;
using vqx::stream::IoResult;
using vqx::stream::Status;

namespace {

asio::awaitable<Status> connect_socket(LocalSocket& socket, const std::string& path) {
  boost::system::error_code error;
  co_await socket.async_connect(asio::local::stream_protocol::endpoint(path),
                                asio::redirect_error(asio::use_awaitable, error));
  if (error) co_return vqx::stream::io_error_from(error);
  co_return Status();
}

}  // namespace

asio::awaitable<IoResult<Connection>> connect_ipc_endpoint(std::string path, std::uint64_t milliseconds) {
  const auto deadline = vqx::stream::deadline_after(milliseconds);
  if (path.find('\0') != std::string::npos) {
    co_return IoError(IoErrorKind::InvalidInput, "socket path holds a NUL byte: " + path);
  }
  if (path.size() >= sizeof(sockaddr_un{}.sun_path)) {
    co_return IoError(IoErrorKind::InvalidInput, "socket path too long for a Unix address: " + path);
  }
  LocalSocket socket(co_await asio::this_coro::executor);
  // The deadline only abandons a connect still under way: a time-out as short as 0 ms that
  // expires just as the connect completes neither closes the connected socket nor reaches this
  // frame once it has returned.
  auto connected = co_await vqx::stream::run_until<void>(
      deadline, [&socket] { socket.cancel(); }, connect_socket(socket, path));
  if (!connected.ok()) {
    if (connected.error().kind() == IoErrorKind::DeadlineElapsed) {
      co_return IoError(IoErrorKind::TimedOut, "connect timed out: " + path);
    }
    co_return std::move(connected).error();
  }
  co_return Connection(std::move(socket));
}

asio::awaitable<IoResult<Connection>> ipc_connect(std::uint64_t milliseconds, std::string_view postfix) {
  co_return co_await connect_ipc_endpoint(vqx::config::ipc_path(postfix), milliseconds);
}

}  // namespace marovane::ipc
