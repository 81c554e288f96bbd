// ipc_send SOCKET JSON: sends JSON as one framed `Data` to the socket and prints the reply's
// JSON on standard output. Exit status 0 with a reply; 1 when the peer closed or answered
// nothing within the wait; 2 for bad usage or a JSON text that is not `Data`; 3 when the
// connection failed.
// ipc_send --decode JSON: decodes JSON as a frame would be, without any socket, and prints the
// message written back in its own form (exit 0), or the decoder's reason (exit 2).
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>

#include "ipc/channel/client_connect.h"
#include "ipc/data_codec.h"

namespace {

constexpr std::uint64_t kWaitMs = 5000;

boost::asio::awaitable<int> send_and_print(std::string socket_path, marovane::ipc::Data request) {
  auto connection = co_await marovane::ipc::connect_ipc_endpoint(socket_path, kWaitMs);
  if (!connection.ok()) {
    std::cerr << "connect failed: " << connection.error().message() << "\n";
    co_return 3;
  }
  auto sent = co_await connection->send(request);
  if (!sent.ok()) {
    std::cerr << "send failed: " << sent.error().message() << "\n";
    co_return 1;
  }
  for (;;) {
    auto reply = co_await connection->next_timeout(kWaitMs);
    if (!reply.ok()) {
      std::cerr << "no reply: " << reply.error().message() << "\n";
      co_return 1;
    }
    if (reply.value()) {
      std::cout << marovane::ipc::encode_data(*reply.value()) << "\n";
      co_return 0;
    }
  }
}

int decode_and_print(const marovane::ipc::Data& message) {
  auto encoded = marovane::ipc::try_encode_data(message);
  if (!encoded.ok()) {
    std::cerr << "cannot encode: " << encoded.error().what() << "\n";
    return 2;
  }
  std::cout << encoded.value() << "\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: ipc_send SOCKET JSON | ipc_send --decode JSON\n";
    return 2;
  }
  auto request = marovane::ipc::decode_data_verbose(argv[2]);
  if (!request.ok()) {
    std::cerr << "not a Data message: " << request.error().what() << "\n";
    return 2;
  }
  if (std::string_view(argv[1]) == "--decode") return decode_and_print(request.value());
  boost::asio::io_context io;
  int status = 1;
  boost::asio::co_spawn(io, send_and_print(argv[1], std::move(request).value()),
                        [&](std::exception_ptr failure, int result) {
                          if (!failure) status = result;
                        });
  io.run();
  return status;
}
