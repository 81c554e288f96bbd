#include "tcp/tcp_socket.h"

#include <boost/asio/io_context.hpp>
#include <gtest/gtest.h>

namespace vqx::tcp {
namespace {

TEST(CreateTcpSocket, BindsToTheGivenAddressInItsFamily) {
  asio::io_context io;
  const asio::ip::tcp::endpoint addresses[] = {
      {asio::ip::make_address("::1"), 0},
      {asio::ip::make_address("0.0.0.0"), 0},
      {asio::ip::make_address("127.0.0.1"), 0},
  };
  for (const auto& address : addresses) {
    SCOPED_TRACE(address.address().to_string());
    auto socket = create_tcp_socket(io.get_executor(), address);
    ASSERT_TRUE(socket.ok()) << socket.error().message();
    EXPECT_EQ(socket->local_endpoint().protocol(), address.protocol());
    EXPECT_EQ(socket->local_endpoint().address(), address.address());
    EXPECT_NE(socket->local_endpoint().port(), 0);  // chosen by the system
    EXPECT_TRUE(socket->non_blocking());
  }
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
