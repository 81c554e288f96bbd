#include "vqx_common/testing/port_neighbour.h"

#include <netinet/in.h>

#include <boost/asio/detail/socket_option.hpp>

namespace vqx::tcp::testing {

namespace {

using Tcp = boost::asio::ip::tcp;
// IP_LOCAL_PORT_RANGE, by number: the system headers here are older than the option. Its value
// holds the lowest port in the low 16 bits and the highest in the upper ones, 0 for no limit.
using Range = boost::asio::detail::socket_option::integer<IPPROTO_IP, 51>;

}  // namespace

bool PortNeighbour::supported() {
  boost::asio::io_context io;
  Tcp::socket socket(io, Tcp::v4());
  boost::system::error_code error;
  socket.set_option(Range(0), error);
  return !error;
}

void PortNeighbour::connect_from(unsigned short port) {
  boost::system::error_code error;
  socket_.open(Tcp::v4(), error);
  if (!error) socket_.set_option(Range(static_cast<int>(port) | static_cast<int>(port) << 16), error);
  if (!error) socket_.connect(listener_.local_endpoint(), error);
  error_ = error.value();
}

}  // namespace vqx::tcp::testing
