#pragma once

#include <atomic>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

namespace vqx::tcp::testing {

// Another program's connection, from a plain socket (no address reuse, as most programs make
// them) that may only be given one source port: the system gives it that port when the port is
// free or only held by connects to other destinations, as a busy machine's connects share their
// ports. It connects to a listener of its own on 127.0.0.1.
class PortNeighbour {
 public:
  // Whether this system narrows a socket's source ports (Linux since 6.3).
  static bool supported();
  // Connects from `port`, keeping the error number (0 when connected); the connection stays
  // open while this lives. Another thread may call it.
  void connect_from(unsigned short port);
  // -1 until a connect was tried.
  int error() const { return error_.load(); }

 private:
  boost::asio::io_context io_;
  boost::asio::ip::tcp::acceptor listener_{io_, {boost::asio::ip::make_address_v4("127.0.0.1"), 0}};
  boost::asio::ip::tcp::socket socket_{io_};
  std::atomic<int> error_{-1};
};

}  // namespace vqx::tcp::testing
