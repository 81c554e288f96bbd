// The tunnels' relay: each kind of leg moves every byte and passes the half-close on, and stops
// with an error when its receiving end goes or its sockets are closed; a removed tunnel or a
// closed session ends the connections it relays.

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <future>
#include <random>
#include <string>
#include <thread>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>

#include "sessions/port_forwards.h"
#include "sessions/relay_leg.h"
#include "vqx_common/testing/echo_server.h"

namespace marovane::standin {
namespace {

namespace asio = boost::asio;
using asio::ip::tcp;
using vqx::tcp::testing::EchoServer;

std::string randomBytes(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  return bytes;
}

// A blocking client socket whose reads give up after ten seconds, so a relay that hangs fails
// the test instead of stalling it.
class Client {
 public:
  explicit Client(std::uint16_t port) : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    const timeval limit{10, 0};
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof(limit));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ = ::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
  }
  ~Client() { ::close(fd_); }
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  bool connected() const { return connected_; }
  bool send(const std::string& bytes) {
    for (std::size_t sent = 0; sent < bytes.size();) {
      const ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return false;
      sent += std::size_t(n);
    }
    return true;
  }
  void endSending() { ::shutdown(fd_, SHUT_WR); }
  // Reads `size` bytes, or less when the stream ends first.
  std::string read(std::size_t size) {
    std::string bytes(size, '\0');
    std::size_t got = 0;
    while (got < size) {
      const ssize_t n = ::recv(fd_, bytes.data() + got, size - got, 0);
      if (n <= 0) break;
      got += std::size_t(n);
    }
    bytes.resize(got);
    return bytes;
  }
  // Whether the other end ended the stream (an end of file or a reset) rather than the read
  // timing out.
  bool ended() {
    char byte = 0;
    const ssize_t n = ::recv(fd_, &byte, 1, 0);
    return n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
  }

 private:
  int fd_;
  bool connected_ = false;
};

// Two connected pairs on 127.0.0.1 with a leg from the first pair's inner socket to the second's:
// the test writes at `writer` and reads at `reader`.
class LegRig {
 public:
  using Factory = std::unique_ptr<RelayLeg> (*)(tcp::socket&, tcp::socket&);

  explicit LegRig(Factory factory) {
    tcp::acceptor acceptor(io_, tcp::endpoint(asio::ip::address_v4::loopback(), 0));
    writer_.connect(acceptor.local_endpoint());
    acceptor.accept(from_);
    to_.connect(acceptor.local_endpoint());
    acceptor.accept(reader_);
    leg_ = factory(from_, to_);
    thread_ = std::thread([this] { io_.run(); });
  }
  ~LegRig() {
    close();
    work_.reset();
    thread_.join();
  }

  std::future<boost::system::error_code> start() {
    asio::post(io_, [this] {
      leg_->start(std::make_shared<int>(), [this](const boost::system::error_code& error) { stopped_.set_value(error); });
    });
    return stopped_.get_future();
  }
  // As the relay does when it closes the connection.
  void close() {
    asio::post(io_, [this] {
      boost::system::error_code ignored;
      from_.close(ignored);
      to_.close(ignored);
    });
  }

  tcp::socket& writer() { return writer_; }
  tcp::socket& reader() { return reader_; }
  // Reads `reader` until the stream ends (`*ended`) or nothing came for ten seconds.
  std::string readToEnd(bool* ended) {
    const timeval limit{10, 0};
    ::setsockopt(reader_.native_handle(), SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof(limit));
    std::string bytes;
    std::array<char, 1 << 16> chunk{};
    for (;;) {
      const ssize_t n = ::recv(reader_.native_handle(), chunk.data(), chunk.size(), 0);
      *ended = n == 0;
      if (n <= 0) return bytes;
      bytes.append(chunk.data(), std::size_t(n));
    }
  }

 private:
  asio::io_context io_;
  asio::executor_work_guard<asio::io_context::executor_type> work_ = asio::make_work_guard(io_);
  tcp::socket writer_{io_}, from_{io_}, to_{io_}, reader_{io_};
  std::unique_ptr<RelayLeg> leg_;
  std::promise<boost::system::error_code> stopped_;
  std::thread thread_;
};

struct LegKind {
  const char* name;
  LegRig::Factory factory;
};
void PrintTo(const LegKind& kind, std::ostream* out) { *out << kind.name; }

class RelayLegTest : public ::testing::TestWithParam<LegKind> {};

TEST_P(RelayLegTest, MovesEveryByteAndThenPassesTheHalfCloseOn) {
  LegRig rig(GetParam().factory);
  auto stopped = rig.start();
  // More than the pipe and the sockets' buffers hold, so the leg waits on both ends many times.
  const std::string sent = randomBytes(24 << 20, 7);
  auto writing = std::async(std::launch::async, [&] {
    asio::write(rig.writer(), asio::buffer(sent));
    rig.writer().shutdown(tcp::socket::shutdown_send);
  });
  bool ended = false;
  const std::string received = rig.readToEnd(&ended);
  writing.get();
  EXPECT_TRUE(ended);
  EXPECT_TRUE(received == sent) << received.size() << " of " << sent.size() << " bytes";
  ASSERT_EQ(stopped.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  EXPECT_FALSE(stopped.get());
}

TEST_P(RelayLegTest, StopsWithAnErrorWhenTheReceivingEndIsGoneOrTheSocketsAreClosed) {
  for (const bool receiverGoes : {true, false}) {
    SCOPED_TRACE(receiverGoes ? "receiver reset" : "sockets closed");
    LegRig rig(GetParam().factory);
    auto stopped = rig.start();
    if (receiverGoes) {
      // A reset, not an end: the leg's next write into it fails.
      rig.reader().set_option(asio::socket_base::linger(true, 0));
      rig.reader().close();
      // Small enough for the sockets' buffers to take whole, however soon the leg stops.
      asio::write(rig.writer(), asio::buffer(randomBytes(64 << 10, 3)));
    } else {
      rig.close();
    }
    ASSERT_EQ(stopped.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_TRUE(stopped.get());
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, RelayLegTest,
                         ::testing::Values(LegKind{"Copy", &makeCopyLeg}, LegKind{"Fastest", &makeRelayLeg}),
                         [](const auto& info) { return std::string(info.param.name); });

// The relay's sockets to ends on this machine send as soon as the receiver's window allows.
TEST(RelaySocketTest, AConnectionWithinTheMachineSendsUnpaced) {
  asio::io_context io;
  tcp::acceptor acceptor(io, tcp::endpoint(asio::ip::address_v4::loopback(), 0));
  tcp::socket client(io), accepted(io);
  client.connect(acceptor.local_endpoint());
  acceptor.accept(accepted);
  sendUnpacedWithinMachine(accepted);
  std::array<char, 16> name{};
  socklen_t size = name.size();
  ASSERT_EQ(::getsockopt(accepted.native_handle(), IPPROTO_TCP, TCP_CONGESTION, name.data(), &size), 0);
  EXPECT_STREQ(name.data(), "reno");
}

TEST(PortForwardsTest, RelaysBothWaysAtOnceUntilEachEndHasEnded) {
  EchoServer echo;
  auto& forwards = PortForwards::instance();
  const std::uint16_t port = forwards.open("relay-both-ways", 0, "127.0.0.1", echo.port());
  Client client(port);
  ASSERT_TRUE(client.connected());
  // More than the pipes and the sockets' buffers hold: the echo comes back while the rest is
  // still going out, so both legs move bytes at once and wait on each other.
  const std::string sent = randomBytes(24 << 20, 11);
  auto sending = std::async(std::launch::async, [&] {
    const bool all = client.send(sent);
    client.endSending();
    return all;
  });
  const std::string received = client.read(sent.size());
  EXPECT_TRUE(sending.get());
  EXPECT_TRUE(received == sent) << received.size() << " of " << sent.size() << " bytes";
  // The client's end reached the server, whose own end came back.
  EXPECT_TRUE(client.ended());
  forwards.closeSession("relay-both-ways");
}

TEST(PortForwardsTest, RemovingATunnelOrClosingItsSessionEndsTheConnectionsItRelays) {
  EchoServer echo;
  auto& forwards = PortForwards::instance();
  for (const bool wholeSession : {false, true}) {
    SCOPED_TRACE(wholeSession ? "session closed" : "tunnel removed");
    const std::uint16_t port = forwards.open("relay-test", 0, "127.0.0.1", echo.port());
    Client client(port);
    ASSERT_TRUE(client.connected());
    // The connection is relayed end to end before the tunnel goes.
    ASSERT_TRUE(client.send("ping"));
    ASSERT_EQ(client.read(4), "ping");
    if (wholeSession) {
      forwards.closeSession("relay-test");
    } else {
      EXPECT_TRUE(forwards.close("relay-test", port));
    }
    EXPECT_TRUE(client.ended());
    EXPECT_FALSE(Client(port).connected());
    EXPECT_TRUE(forwards.ports("relay-test").empty());
  }
}

}  // namespace
}  // namespace marovane::standin
