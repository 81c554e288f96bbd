#pragma once

#include "stream/asio.h"
#include "stream/io_result.h"

namespace vqx::tcp {

namespace asio = boost::asio;

// How a socket asked for port 0 gets its port.
enum class LocalPort {
  // At the connect, which picks a port for its destination without searching the bound ports.
  // Connections to other destinations may be given the same port, so a later bind of it fails
  // while any of them, or its TIME_WAIT, lasts.
  AtConnect,
  // At once, by a bind that takes a port no other socket holds. No other socket's connect is
  // given that port while this one or its TIME_WAIT holds it, so a later socket can bind the
  // same address and port (the NAT test's second connection does).
  Own,
};

// An unconnected, non-blocking TCP socket of the address's family, with address and port reuse
// asked for, that will connect from `address`. Every outgoing TCP connection starts from one of
// these; connecting it is the caller's part.
//
// With LocalPort::AtConnect the unspecified address with port 0 asks for no local address at
// all: the socket stays unbound and its connect chooses the address and port; a given address
// with port 0 is bound at once (an address that no interface holds fails here) and gets its
// port at the connect. An explicit bind with port 0 would make the system search its bound
// ports for a free one, slowly while earlier connections linger in TIME_WAIT, so only
// LocalPort::Own asks for it. A given port is bound as asked.
stream::IoResult<asio::ip::tcp::socket> create_tcp_socket(const asio::any_io_executor& executor,
                                                        const asio::ip::tcp::endpoint& address,
                                                        LocalPort port = LocalPort::AtConnect);

}  // namespace vqx::tcp
