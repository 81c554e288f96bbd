#include "ipc/channel/protected_listener.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>

#include "base/utf8.h"
#include "config/paths.h"
#include "ipc/auth/peer_auth.h"
#include "ipc/channel/client_connect.h"
#include "ipc/channel/ipc_fs.h"
#include "ipc/channel/postfix.h"
#include "ipc/data.h"
#include "log/log.h"
#include "platform/process_info.h"

namespace marovane::ipc {

using vqx::stream::IoError;
using vqx::stream::IoErrorKind;
using vqx::stream::IoResult;

namespace {

constexpr const char* kIpcTarget = "libmarovane::ipc";
constexpr const char* kFsTarget = "libmarovane::ipc::ipc_fs";
constexpr std::uint64_t kProbeTimeoutMs = 1000;

// The bind half, in the daemon's own terms: socket, bind, listen.
IoResult<LocalAcceptor> bind_and_listen(const asio::any_io_executor& executor, const std::string& path) {
  if (path.find('\0') != std::string::npos || path.size() >= sizeof(sockaddr_un{}.sun_path)) {
    return IoError(IoErrorKind::InvalidInput, "path must be shorter than SUN_LEN and hold no NUL byte");
  }
  LocalAcceptor acceptor(executor);
  boost::system::error_code error;
  acceptor.open(asio::local::stream_protocol(), error);
  if (!error) ::fcntl(acceptor.native_handle(), F_SETFD, FD_CLOEXEC);
  if (!error) acceptor.bind(asio::local::stream_protocol::endpoint(path), error);
  if (!error) acceptor.listen(1024, error);
  if (error) return vqx::stream::io_error_from(error);
  return acceptor;
}

}  // namespace

asio::awaitable<bool> probe_ipc_server(std::string postfix) {
  auto connection = co_await ipc_connect(kProbeTimeoutMs, postfix);
  if (!connection.ok()) co_return false;
  const auto server_uid = connection->peer_uid();
  if (!server_uid || *server_uid != ::geteuid()) co_return false;
  if (postfix != kServicePostfix) co_return true;
  const Data request = data::SyncConfig{};
  auto sent = co_await connection->send(request);
  if (!sent.ok()) co_return false;
  auto reply = co_await connection->next_timeout(kProbeTimeoutMs);
  if (!reply.ok() || !reply.value()) co_return false;
  const Data& message = *reply.value();
  if (const auto* sync = std::get_if<data::SyncConfig>(&message)) co_return sync->c.has_value();
  co_return std::holds_alternative<data::SecurityConfigError>(message);
}

asio::awaitable<IoResult<LocalAcceptor>> bind_ipc_listener(std::string postfix) {
  const bool protected_postfix = is_protected_ipc_postfix(postfix);
  const std::string socket_path = vqx::config::ipc_path(postfix);
  const std::filesystem::path parent = std::filesystem::path(socket_path).parent_path();
  if (socket_path.empty() || parent.empty()) {
    co_return IoError(IoErrorKind::InvalidInput, "invalid ipc path: " + socket_path);
  }
  const std::string directory = parent.string();
  const std::string socket_name = "ipc" + postfix;
  const std::string pid_path = socket_path + ".pid";

  // The peer check compares every peer with the daemon's own executable: resolved once here,
  // not on the I/O thread at each accept.
  if (protected_postfix) static_cast<void>(auth::own_executable_path());

  auto corrected = fs::prepare_socket_dir(postfix, directory);
  if (!corrected.ok()) co_return std::move(corrected).error();

  // Liveness: a pid file naming a process of our own kind is probed first; the probe always
  // runs once more, since the file may be missing or stale.
  bool alive = false;
  if (const auto pid = fs::read_pid_file(pid_path)) {
    const auto theirs = platform::process_name(*pid);
    const auto ours = platform::process_name(::getpid());
    if (theirs && ours && *theirs == *ours) alive = co_await probe_ipc_server(postfix);
  }
  if (!alive) alive = co_await probe_ipc_server(postfix);

  if (!alive) {
    auto removed = vqx::is_valid_utf8(socket_name)
                       ? fs::remove_entries(directory,
                                            "failed to open ipc parent dir for stale socket cleanup (no-follow): path=" +
                                                socket_path + ", parent=" + directory,
                                            {socket_name})
                       : vqx::stream::Status(IoError(IoErrorKind::InvalidInput, "invalid ipc path: " + socket_path));
    if (!removed.ok()) {
      VQX_DEBUG(vqx::log::get(kFsTarget), "Failed to remove stale ipc socket via secure parent fd: postfix={}, err={}",
                postfix, removed.error().message());
    }
    if (corrected.value()) {
      auto scrubbed = fs::remove_entries(
          directory, "failed to open ipc parent dir for scrub (no-follow): postfix=" + postfix + ", parent=" + directory,
          {socket_name, socket_name + ".pid"});
      if (!scrubbed.ok()) co_return std::move(scrubbed).error();
    }
  }

  auto acceptor = bind_and_listen(co_await asio::this_coro::executor, socket_path);
  if (!acceptor.ok()) {
    VQX_ERROR(vqx::log::get(kIpcTarget), "Failed to start ipc{} server at path {}: {}", postfix, socket_path,
              acceptor.error().message());
    co_return std::move(acceptor).error();
  }
  if (postfix == kServicePostfix) {
    VQX_INFO(vqx::log::get(kIpcTarget), "Started protected ipc service server: postfix={}", postfix);
  } else {
    VQX_INFO(vqx::log::get(kIpcTarget), "Started ipc{} server at path: {}", postfix, socket_path);
  }

  if (::chmod(socket_path.c_str(), protected_postfix ? 0666 : 0600) != 0) {
    const IoError error = IoError::from_code(std::error_code(errno, std::system_category()));
    VQX_ERROR(vqx::log::get(kIpcTarget), "Failed to set permissions on ipc{} socket at path {}: {}", postfix,
              socket_path, error.message());
    ::unlink(socket_path.c_str());
    co_return error;
  }

  if (const auto failure = fs::write_pid_file(pid_path)) {
    VQX_WARN(vqx::log::get(kFsTarget), "Failed to write pid file for postfix '{}', path='{}', err={}", postfix,
             pid_path, *failure);
  }
  co_return std::move(acceptor).value();
}

}  // namespace marovane::ipc
