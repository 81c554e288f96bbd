#pragma once

#include <cstdint>
#include <memory>

namespace vqx::tcp::testing {

// A TCP echo server on 127.0.0.1 on its own thread: every connection gets back what it sends,
// with the half-close passed on (the server ends its sending side once the client ended its own).
// Port 0 lets the system choose. Stopped, with its connections, when it goes.
class EchoServer {
 public:
  explicit EchoServer(std::uint16_t port = 0);
  ~EchoServer();
  EchoServer(const EchoServer&) = delete;
  EchoServer& operator=(const EchoServer&) = delete;

  std::uint16_t port() const { return port_; }
  // The connections accepted so far.
  std::uint64_t accepted() const;

 private:
  struct State;
  std::shared_ptr<State> state_;
  std::uint16_t port_ = 0;
};

}  // namespace vqx::tcp::testing
