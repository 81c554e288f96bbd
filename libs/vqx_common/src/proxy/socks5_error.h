#pragma once

#include <string>

namespace vqx::proxy {

// A failure of the SOCKS5 handshake; the message is the fixed text of that step.
struct Socks5Error {
  std::string message;
  bool operator==(const Socks5Error&) const = default;
};

}  // namespace vqx::proxy
