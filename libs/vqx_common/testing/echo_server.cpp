#include "vqx_common/testing/echo_server.h"

#include <array>
#include <atomic>
#include <thread>

#include <boost/asio/buffer.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/write.hpp>

namespace vqx::tcp::testing {

namespace asio = boost::asio;

namespace {

// One connection: reads and writes back until the client ends its side, then ends its own.
class Echo : public std::enable_shared_from_this<Echo> {
 public:
  explicit Echo(asio::ip::tcp::socket socket) : socket_(std::move(socket)) {}

  void read() {
    socket_.async_read_some(asio::buffer(buffer_),
                            [self = shared_from_this()](boost::system::error_code error, std::size_t read) {
                              if (error) {
                                // Everything the client sent came back: the server ends its side.
                                boost::system::error_code ignored;
                                self->socket_.shutdown(asio::ip::tcp::socket::shutdown_send, ignored);
                                return;
                              }
                              self->write(read);
                            });
  }

 private:
  void write(std::size_t size) {
    asio::async_write(socket_, asio::buffer(buffer_.data(), size),
                      [self = shared_from_this()](boost::system::error_code error, std::size_t) {
                        if (!error) self->read();
                      });
  }

  asio::ip::tcp::socket socket_;
  std::array<char, 64 * 1024> buffer_{};
};

}  // namespace

struct EchoServer::State : std::enable_shared_from_this<State> {
  asio::io_context io;
  asio::ip::tcp::acceptor acceptor{io};
  std::atomic<std::uint64_t> accepted{0};
  std::thread thread;

  void acceptNext() {
    acceptor.async_accept([self = shared_from_this()](boost::system::error_code error, asio::ip::tcp::socket socket) {
      if (error) return;
      ++self->accepted;
      std::make_shared<Echo>(std::move(socket))->read();
      self->acceptNext();
    });
  }
};

EchoServer::EchoServer(std::uint16_t port) : state_(std::make_shared<State>()) {
  const asio::ip::tcp::endpoint endpoint(asio::ip::make_address_v4("127.0.0.1"), port);
  state_->acceptor.open(endpoint.protocol());
  state_->acceptor.set_option(asio::socket_base::reuse_address(true));
  state_->acceptor.bind(endpoint);
  state_->acceptor.listen();
  port_ = state_->acceptor.local_endpoint().port();
  state_->acceptNext();
  state_->thread = std::thread([state = state_] { state->io.run(); });
}

EchoServer::~EchoServer() {
  state_->io.stop();
  if (state_->thread.joinable()) state_->thread.join();
  // The pending handlers hold the state: dropping them ends the cycle.
  state_->acceptor.close();
  state_->io.restart();
  state_->io.poll();
}

std::uint64_t EchoServer::accepted() const { return state_->accepted.load(); }

}  // namespace vqx::tcp::testing
