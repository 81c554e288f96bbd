// ipc_send SOCKET JSON: sends JSON as one framed `Data` to the socket and prints the reply's
// JSON on standard output. Exit status 0 with a reply; 1 when the peer closed or answered
// nothing within the wait; 2 for bad usage or a JSON text that is not `Data`; 3 when the
// connection failed.
// ipc_send --decode JSON: decodes JSON as a frame would be, without any socket, and prints the
// message written back in its own form (exit 0), or the decoder's reason (exit 2).
// ipc_send --pipeline N SOCKET JSON: sends JSON N times without reading anything and closes:
// a peer that stops reading and leaves. Exit status 0 when all N were handed to the socket, 1
// when the server closed first, 2 and 3 as above.
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>

#include <boost/asio/write.hpp>

#include "base/byte_buffer.h"
#include "bytes_codec/bytes_codec.h"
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

boost::asio::awaitable<int> send_without_reading(std::string socket_path, marovane::ipc::Data request,
                                                 unsigned long count) {
  auto connection = co_await marovane::ipc::connect_ipc_endpoint(socket_path, kWaitMs);
  if (!connection.ok()) {
    std::cerr << "connect failed: " << connection.error().message() << "\n";
    co_return 3;
  }
  // All frames go out in one write, as a client that queued its requests does: written one by
  // one, they would wait for a server that waits for this client to read its replies.
  const std::string json = marovane::ipc::encode_data(request);
  const vqx::bytes_codec::BytesCodec codec;
  vqx::ByteBuffer frames;
  for (unsigned long i = 0; i < count; ++i) {
    auto framed = codec.encode(
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(json.data()), json.size()), frames);
    if (!framed.ok()) {
      std::cerr << "cannot frame: " << framed.error().message() << "\n";
      co_return 2;
    }
  }
  boost::system::error_code error;
  co_await boost::asio::async_write(connection->socket(), boost::asio::buffer(frames.data(), frames.size()),
                                    boost::asio::redirect_error(boost::asio::use_awaitable, error));
  if (error) {
    std::cerr << "send failed: " << error.message() << "\n";
    co_return 1;
  }
  co_return 0;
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
  const bool pipeline = argc == 5 && std::string_view(argv[1]) == "--pipeline";
  if (argc != 3 && !pipeline) {
    std::cerr << "usage: ipc_send SOCKET JSON | ipc_send --decode JSON | ipc_send --pipeline N SOCKET JSON\n";
    return 2;
  }
  unsigned long count = 1;
  if (pipeline) {
    const std::string_view text = argv[2];
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
    if (error != std::errc() || end != text.data() + text.size() || count == 0) {
      std::cerr << "not a count: " << text << "\n";
      return 2;
    }
  }
  const char* socket_path = argv[argc - 2];
  auto request = marovane::ipc::decode_data_verbose(argv[argc - 1]);
  if (!request.ok()) {
    std::cerr << "not a Data message: " << request.error().what() << "\n";
    return 2;
  }
  if (!pipeline && std::string_view(socket_path) == "--decode") return decode_and_print(request.value());
  boost::asio::io_context io;
  int status = 1;
  auto work = pipeline ? send_without_reading(socket_path, std::move(request).value(), count)
                       : send_and_print(socket_path, std::move(request).value());
  boost::asio::co_spawn(io, std::move(work), [&](std::exception_ptr failure, int result) {
    if (!failure) status = result;
  });
  io.run();
  return status;
}
