#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>

namespace marovane::standin {

// The tunnels of port-forward sessions, as the peer runs them: each listens on 127.0.0.1 at its
// local port and connects every accepted connection to its host and port from this machine,
// relaying bytes both ways (an end's half-close is passed on) until both ends have closed. The
// sockets live on one I/O thread of their own, which also moves the bytes towards the targets;
// a second thread moves them back. The calls from other threads wait for the first.
class PortForwards {
 public:
  static PortForwards& instance();

  // Listens for the session at `localPort` (0: a free one) and answers the port taken. Throws
  // std::runtime_error with the system's text when the port cannot be bound; then nothing
  // listens. A session that listens at the port already sends the port's next connections to
  // the new host and port, as its stored record then says.
  std::uint16_t open(const std::string& sessionId, std::uint16_t localPort, std::string remoteHost,
                     std::uint16_t remotePort);
  // Stops listening at the port and closes its connections; false when the session had no such
  // tunnel.
  bool close(const std::string& sessionId, std::uint16_t localPort);
  void closeSession(const std::string& sessionId);
  // Every session's tunnels (the core starts afresh).
  void clear();

  // The local ports the session listens at, ascending.
  std::vector<std::uint16_t> ports(const std::string& sessionId);

 private:
  class Listener;
  PortForwards();
  // Runs f on the I/O thread and waits for it.
  void onIoThread(std::function<void()> f);

  boost::asio::io_context io_;
  boost::asio::executor_work_guard<boost::asio::io_context::executor_type> work_;
  std::thread thread_;
  // The legs from the targets back to the clients.
  boost::asio::io_context returns_;
  boost::asio::executor_work_guard<boost::asio::io_context::executor_type> returnsWork_;
  std::thread returnsThread_;
  std::mutex mutex_;  // guards sessions_
  std::map<std::string, std::map<std::uint16_t, std::shared_ptr<Listener>>> sessions_;
};

}  // namespace marovane::standin
