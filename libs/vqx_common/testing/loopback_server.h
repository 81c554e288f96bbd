#pragma once

#include <functional>
#include <memory>

#include "stream/asio.h"
#include "stream/io_result.h"
#include "stream/transport_stream.h"

namespace vqx::tcp::testing {

namespace asio = boost::asio;

// A TCP server on 127.0.0.1, on a port the system chooses, that runs `session` for every
// connection it accepts. Tests script the server's side of a conversation in the session.
class LoopbackServer {
 public:
  using Session = std::function<asio::awaitable<void>(asio::ip::tcp::socket)>;

  // Port 0 lets the system choose.
  LoopbackServer(const asio::any_io_executor& executor, Session session, unsigned short port = 0);
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  asio::ip::tcp::endpoint endpoint() const { return endpoint_; }

 private:
  struct State;
  static asio::awaitable<void> accept_loop(std::shared_ptr<State> state);

  std::shared_ptr<State> state_;
  asio::ip::tcp::endpoint endpoint_;
};

// Two ends of one loopback TCP connection, for tests that play the server by hand.
struct SocketPair {
  asio::ip::tcp::socket client;
  asio::ip::tcp::socket server;
};
asio::awaitable<stream::IoResult<SocketPair>> loopback_socket_pair();

// The framed transport stream over an accepted or connected socket.
stream::TransportStream framed_stream(asio::ip::tcp::socket socket);

// A framed transport stream connected from a fresh loopback socket to `server`.
asio::awaitable<stream::IoResult<stream::TransportStream>> connect_loopback(asio::ip::tcp::endpoint server);

}  // namespace vqx::tcp::testing
