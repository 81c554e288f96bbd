#pragma once

#include <functional>
#include <memory>

#include <boost/asio/ip/tcp.hpp>
#include <boost/system/error_code.hpp>

namespace marovane::standin {

// One direction of a relayed connection: moves what `from` receives to `to` until `from` has
// nothing more to send, then ends `to`'s sending side (the half-close goes on to the other end).
// The sockets belong to the caller and outlive the leg; everything runs on the sockets' I/O
// thread.
class RelayLeg {
 public:
  // Called once when the leg stops: with no error after the half-close was passed on, with the
  // error when a socket failed or was closed.
  using Stopped = std::function<void(const boost::system::error_code& error)>;

  virtual ~RelayLeg() = default;
  // `owner` is held by every pending operation, so the sockets and the leg stay alive for them.
  virtual void start(std::shared_ptr<void> owner, Stopped stopped) = 0;
};

// Copies through a buffer of its own with the sockets' asynchronous reads and writes.
std::unique_ptr<RelayLeg> makeCopyLeg(boost::asio::ip::tcp::socket& from, boost::asio::ip::tcp::socket& to);

// The fastest leg this system has (on Linux the bytes go through a pipe with splice(2), never
// through user memory); a copy leg where that cannot be set up.
std::unique_ptr<RelayLeg> makeRelayLeg(boost::asio::ip::tcp::socket& from, boost::asio::ip::tcp::socket& to);

// A connected socket whose other end is on this machine sends without pacing; others keep the
// system's congestion control. A connection within the machine has no path whose rate pacing
// could match: pacing only holds its bytes for a timer, whose sends on another processor then
// overtake the next ones and are taken for losses.
void sendUnpacedWithinMachine(boost::asio::ip::tcp::socket& socket);

}  // namespace marovane::standin
