#pragma once

#include "stream/asio.h"
#include "stream/io_result.h"

namespace vqx::tcp {

namespace asio = boost::asio;

// An unconnected, non-blocking TCP socket of the address's family, with address and port reuse
// asked for, bound to `address` (an unspecified address with port 0 lets the system choose).
// Every outgoing TCP connection starts from one of these; connecting it is the caller's part.
stream::IoResult<asio::ip::tcp::socket> create_tcp_socket(const asio::any_io_executor& executor,
                                                        const asio::ip::tcp::endpoint& address);

}  // namespace vqx::tcp
