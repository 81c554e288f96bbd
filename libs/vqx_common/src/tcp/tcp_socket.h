#pragma once

#include "stream/asio.h"
#include "stream/io_result.h"

namespace vqx::tcp {

namespace asio = boost::asio;

// An unconnected, non-blocking TCP socket of the address's family, with address and port reuse
// asked for, that will connect from `address`. Every outgoing TCP connection starts from one of
// these; connecting it is the caller's part.
//
// The unspecified address with port 0 asks for no local address at all: the socket stays
// unbound and its connect chooses the address and port. A given address with port 0 is bound
// at once (an address that no interface holds fails here) and gets its port at the connect. An
// explicit bind with port 0 would make the system search its bound ports for a free one, slowly
// while earlier connections linger in TIME_WAIT; the connect picks a port for its destination
// without that search. A given port is bound as asked.
stream::IoResult<asio::ip::tcp::socket> create_tcp_socket(const asio::any_io_executor& executor,
                                                        const asio::ip::tcp::endpoint& address);

}  // namespace vqx::tcp
