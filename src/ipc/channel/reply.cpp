#include "ipc/channel/reply.h"

#include "ipc/data.h"
#include "log/log.h"

namespace marovane::ipc {

asio::awaitable<void> send_reply(Connection& connection, Data value, ReplySite where) {
  constexpr const char* kTarget = "libmarovane::ipc";
  auto sent = co_await connection.send(value);
  if (!sent.ok()) {
    VQX_DEBUG(vqx::log::get(kTarget), "{}, {}:{}:{}:{}", sent.error().message(), kTarget, where.file_name(),
              where.line(), where.column());
  }
}

}  // namespace marovane::ipc
