#include "tcp/tcp_socket.h"

#include <sys/socket.h>

#include <boost/asio/detail/socket_option.hpp>

namespace vqx::tcp {

stream::IoResult<asio::ip::tcp::socket> create_tcp_socket(const asio::any_io_executor& executor,
                                                        const asio::ip::tcp::endpoint& address) {
  asio::ip::tcp::socket socket(executor);
  boost::system::error_code error;
  socket.open(address.protocol(), error);
  if (error) return stream::io_error_from(error);
  socket.non_blocking(true, error);
  if (error) return stream::io_error_from(error);
  // Reuse lets a restarted client bind the same local address at once; where the system
  // refuses an option, binding still works without it.
  boost::system::error_code ignored;
  socket.set_option(asio::detail::socket_option::boolean<SOL_SOCKET, SO_REUSEPORT>(true), ignored);
  socket.set_option(asio::socket_base::reuse_address(true), ignored);
  socket.bind(address, error);
  if (error) {
    socket.close(ignored);
    return stream::io_error_from(error);
  }
  return socket;
}

}  // namespace vqx::tcp
