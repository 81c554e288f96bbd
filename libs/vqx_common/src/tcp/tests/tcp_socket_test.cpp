#include "tcp/tcp_socket.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "vqx_common/testing/port_neighbour.h"

namespace vqx::tcp {
namespace {

using Tcp = asio::ip::tcp;

// Connects the socket to `server`, waiting on the context until the connect is over.
boost::system::error_code connect(asio::io_context& io, Tcp::socket& socket, const Tcp::endpoint& server) {
  boost::system::error_code result = asio::error::would_block;
  socket.async_connect(server, [&](const boost::system::error_code& error) { result = error; });
  io.restart();
  io.run();
  return result;
}

// The local address of a socket before and after its connect: the unspecified address leaves
// the socket unbound until the connect picks its address and port; a given address is held from
// the start and gets its port at the connect; a port of its own is bound before the connect and
// kept by it.
TEST(CreateTcpSocket, TakesTheGivenAddressAndItsPortAtTheConnect) {
  struct Case {
    const char* local;
    LocalPort port;
    const char* server;
    const char* before;  // the local address before the connect
  };
  const Case cases[] = {
      {"0.0.0.0", LocalPort::AtConnect, "127.0.0.1", "0.0.0.0"},
      {"::", LocalPort::AtConnect, "::1", "::"},
      {"127.0.0.1", LocalPort::AtConnect, "127.0.0.1", "127.0.0.1"},
      {"::1", LocalPort::AtConnect, "::1", "::1"},
      {"0.0.0.0", LocalPort::Own, "127.0.0.1", "0.0.0.0"},
      {"::1", LocalPort::Own, "::1", "::1"},
  };
  asio::io_context io;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.local) + (c.port == LocalPort::Own ? " own port" : ""));
    Tcp::acceptor acceptor(io, {asio::ip::make_address(c.server), 0});
    const Tcp::endpoint local(asio::ip::make_address(c.local), 0);
    auto socket = create_tcp_socket(io.get_executor(), local, c.port);
    ASSERT_TRUE(socket.ok()) << socket.error().message();
    EXPECT_TRUE(socket->non_blocking());
    EXPECT_EQ(socket->local_endpoint().protocol(), local.protocol());
    EXPECT_EQ(socket->local_endpoint().address(), asio::ip::make_address(c.before));
    const unsigned short bound = socket->local_endpoint().port();
    EXPECT_EQ(bound != 0, c.port == LocalPort::Own);
    ASSERT_FALSE(connect(io, *socket, acceptor.local_endpoint()));
    EXPECT_EQ(socket->local_endpoint().address(), asio::ip::make_address(c.server));
    EXPECT_NE(socket->local_endpoint().port(), 0);  // chosen by the system
    if (bound != 0) {
      EXPECT_EQ(socket->local_endpoint().port(), bound);
    }
  }
}

// As the NAT test's two connections do, to two servers from one port.
TEST(CreateTcpSocket, BindsAGivenPortThatAnEarlierConnectionLeftInTimeWait) {
  asio::io_context io;
  const auto loopback = asio::ip::make_address("127.0.0.1");
  Tcp::acceptor first(io, {loopback, 0});
  Tcp::acceptor second(io, {loopback, 0});
  testing::PortNeighbour neighbour;
  Tcp::endpoint used;
  {
    // A port of its own: one that the connect picked could be given to other programs'
    // connections as well, and the second connection could not bind it while they last.
    auto socket = create_tcp_socket(io.get_executor(), {asio::ip::address_v4::any(), 0}, LocalPort::Own);
    ASSERT_TRUE(socket.ok()) << socket.error().message();
    ASSERT_FALSE(connect(io, *socket, first.local_endpoint()));
    used = socket->local_endpoint();
    Tcp::socket accepted = first.accept();
    // This end closes first, so its port is left in TIME_WAIT.
    socket->close();
  }
  // Another program's connect asks for that port meanwhile, as one on a busy machine may be
  // handed it, and is refused.
  if (testing::PortNeighbour::supported()) {
    neighbour.connect_from(used.port());
    EXPECT_EQ(neighbour.error(), EADDRNOTAVAIL);
  }
  auto again = create_tcp_socket(io.get_executor(), used);
  ASSERT_TRUE(again.ok()) << again.error().message();
  ASSERT_FALSE(connect(io, *again, second.local_endpoint()));
  EXPECT_EQ(again->local_endpoint(), used);
}

TEST(CreateTcpSocket, ReportsAnAddressItCannotBind) {
  asio::io_context io;
  // A documentation address that no interface here holds; nothing is sent to it.
  auto socket = create_tcp_socket(io.get_executor(), {asio::ip::make_address("192.0.2.1"), 0});
  ASSERT_FALSE(socket.ok());
  EXPECT_EQ(socket.error().kind(), stream::IoErrorKind::AddrNotAvailable);
}

}  // namespace
}  // namespace vqx::tcp
