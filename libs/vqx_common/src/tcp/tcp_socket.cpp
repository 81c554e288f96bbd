#include "tcp/tcp_socket.h"

#include <netinet/in.h>
#include <sys/socket.h>

#include <boost/asio/detail/socket_option.hpp>

namespace vqx::tcp {

stream::IoResult<asio::ip::tcp::socket> create_tcp_socket(const asio::any_io_executor& executor,
                                                        const asio::ip::tcp::endpoint& address, LocalPort port) {
  asio::ip::tcp::socket socket(executor);
  boost::system::error_code error;
  socket.open(address.protocol(), error);
  if (error) return stream::io_error_from(error);
  socket.non_blocking(true, error);
  if (error) return stream::io_error_from(error);
  // Reuse lets a restarted client bind the same local address at once, and a later connection
  // bind the port this one had while it lingers in TIME_WAIT (the reuse is checked against both
  // sockets, so it is asked for unbound ones too); where the system refuses an option, binding
  // still works without it.
  boost::system::error_code ignored;
  socket.set_option(asio::detail::socket_option::boolean<SOL_SOCKET, SO_REUSEPORT>(true), ignored);
  socket.set_option(asio::socket_base::reuse_address(true), ignored);
  if (address.port() == 0 && port == LocalPort::AtConnect) {
    if (address.address().is_unspecified()) return socket;
#ifdef IP_BIND_ADDRESS_NO_PORT
    // The address now, the port at the connect (a Linux option; elsewhere the bind takes a port).
    socket.set_option(asio::detail::socket_option::boolean<IPPROTO_IP, IP_BIND_ADDRESS_NO_PORT>(true), ignored);
#endif
  }
  socket.bind(address, error);
  if (error) {
    socket.close(ignored);
    return stream::io_error_from(error);
  }
  return socket;
}

}  // namespace vqx::tcp
