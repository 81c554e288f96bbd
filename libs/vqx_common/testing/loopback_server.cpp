#include "vqx_common/testing/loopback_server.h"

#include "tcp/framed_stream.h"
#include "tcp/tcp_socket.h"

namespace vqx::tcp::testing {

struct LoopbackServer::State {
  State(const asio::any_io_executor& executor, Session session, unsigned short port)
      : acceptor(executor, asio::ip::tcp::endpoint(asio::ip::make_address_v4("127.0.0.1"), port)),
        session(std::move(session)) {}

  asio::ip::tcp::acceptor acceptor;
  Session session;
};

// Owns the state so that a server dropped while an accept is pending ends the loop safely.
asio::awaitable<void> LoopbackServer::accept_loop(std::shared_ptr<State> state) {
  for (;;) {
    boost::system::error_code error;
    auto socket = co_await state->acceptor.async_accept(asio::redirect_error(asio::use_awaitable, error));
    if (error) co_return;
    asio::co_spawn(state->acceptor.get_executor(), state->session(std::move(socket)), asio::detached);
  }
}

LoopbackServer::LoopbackServer(const asio::any_io_executor& executor, Session session, unsigned short port)
    : state_(std::make_shared<State>(executor, std::move(session), port)), endpoint_(state_->acceptor.local_endpoint()) {
  asio::co_spawn(executor, accept_loop(state_), asio::detached);
}

LoopbackServer::~LoopbackServer() {
  boost::system::error_code ignored;
  state_->acceptor.close(ignored);
}

stream::TransportStream framed_stream(asio::ip::tcp::socket socket) {
  return stream::TransportStream(FramedStream::over_socket(std::move(socket)));
}

asio::awaitable<stream::IoResult<stream::TransportStream>> connect_loopback(asio::ip::tcp::endpoint server) {
  auto executor = co_await asio::this_coro::executor;
  auto socket = create_tcp_socket(executor, asio::ip::tcp::endpoint(server.address(), 0));
  if (!socket) co_return std::move(socket).error();
  boost::system::error_code error;
  co_await socket->async_connect(server, asio::redirect_error(asio::use_awaitable, error));
  if (error) co_return stream::io_error_from(error);
  co_return framed_stream(std::move(*socket));
}

asio::awaitable<stream::IoResult<SocketPair>> loopback_socket_pair() {
  auto executor = co_await asio::this_coro::executor;
  asio::ip::tcp::acceptor acceptor(executor, asio::ip::tcp::endpoint(asio::ip::make_address_v4("127.0.0.1"), 0));
  auto client = create_tcp_socket(executor, asio::ip::tcp::endpoint(asio::ip::make_address_v4("127.0.0.1"), 0));
  if (!client) co_return std::move(client).error();
  boost::system::error_code error;
  // The connection completes in the kernel's backlog, so connecting before accepting is safe.
  co_await client->async_connect(acceptor.local_endpoint(), asio::redirect_error(asio::use_awaitable, error));
  if (error) co_return stream::io_error_from(error);
  auto server = co_await acceptor.async_accept(asio::redirect_error(asio::use_awaitable, error));
  if (error) co_return stream::io_error_from(error);
  co_return SocketPair{std::move(*client), std::move(server)};
}

}  // namespace vqx::tcp::testing
