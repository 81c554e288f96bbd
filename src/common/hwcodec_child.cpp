#include "common/hwcodec_child.h"

#include <unistd.h>

#include <boost/asio/io_context.hpp>

#include "ipc/channel/client_connect.h"
#include "ipc/data.h"

namespace marovane::common {
namespace {

namespace asio = boost::asio;

constexpr std::uint64_t kHandOverMs = 1000;

asio::awaitable<bool> hand_over(std::string json) {
  auto connection = co_await ipc::ipc_connect(kHandOverMs, "");
  if (!connection.ok()) co_return false;
  // Only a server of this very user takes the configuration.
  const auto server_uid = connection->peer_uid();
  if (!server_uid || *server_uid != ::geteuid()) co_return false;
  ipc::Data message = ipc::data::HwCodecConfig{std::move(json)};
  auto sent = co_await connection->send(message);
  co_return sent.ok();
}

}  // namespace

int run_hwcodec_check_child(const quarn::hwcodec::HwCodecProbe& probe) {
  const auto json = quarn::hwcodec::compact_hwcodec_json(quarn::hwcodec::probe_hwcodec_config(probe));
  if (!json) return 1;
  boost::asio::io_context io;
  bool handed_over = false;
  boost::asio::co_spawn(io, hand_over(*json), [&](std::exception_ptr error, bool sent) {
    handed_over = !error && sent;
  });
  io.run_for(std::chrono::milliseconds(kHandOverMs));
  return handed_over ? 0 : 1;
}

}  // namespace marovane::common
