#pragma once

#include <atomic>
#include <memory>
#include <thread>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/udp.hpp>

namespace marovane::common::testing {

// A STUN server on [::1] that answers Binding requests as scripted, on a thread of its own.
class ScriptedStunServer {
 public:
  enum class Answer {
    SourceAddress,  // the address the request came from
    Ipv4Address,    // 192.0.2.7:3478, whatever the source
    Silence,        // nothing
  };

  explicit ScriptedStunServer(Answer answer);
  ~ScriptedStunServer();

  // "[::1]:PORT".
  std::string address() const;

 private:
  void serve();

  Answer answer_;
  boost::asio::io_context io_;
  boost::asio::ip::udp::socket socket_;
  std::atomic<bool> stopping_ = false;
  std::thread thread_;
};

}  // namespace marovane::common::testing
