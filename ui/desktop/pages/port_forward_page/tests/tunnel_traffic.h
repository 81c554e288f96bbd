#pragma once

#include <cstdint>
#include <string>

namespace marovane::ui::testing {

// Sends `bytes` to 127.0.0.1:`port`, ends its sending side and reads until the other end ends
// its own: whether anything took the connection, and what came back.
struct EchoOutcome {
  bool connected = false;
  std::string received;
};
EchoOutcome echoThrough(std::uint16_t port, const std::string& bytes);

// A port nothing listens at on 127.0.0.1 right now.
std::uint16_t freeLoopbackPort();

std::string randomBytes(std::size_t size, unsigned seed);

}  // namespace marovane::ui::testing
