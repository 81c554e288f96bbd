#include "common/tests/scripted_stun_server.h"

#include <netinet/in.h>
#include <stun/stunagent.h>
#include <stun/stunmessage.h>
#include <sys/socket.h>

#include <array>
#include <cstring>

namespace marovane::common::testing {
namespace {

constexpr std::uint16_t kKnownAttributes[] = {STUN_ATTRIBUTE_SOFTWARE, STUN_ATTRIBUTE_FINGERPRINT, 0};

}  // namespace

ScriptedStunServer::ScriptedStunServer(Answer answer)
    : answer_(answer), socket_(io_, boost::asio::ip::udp::endpoint(boost::asio::ip::make_address("::1"), 0)) {
  thread_ = std::thread([this] { serve(); });
}

// Closing the socket while the thread still waits in it would change the socket under that
// thread (and free its descriptor number for reuse): the shutdown only wakes the wait, the
// thread sees the flag and leaves, and the socket closes once it has.
ScriptedStunServer::~ScriptedStunServer() {
  stopping_ = true;
  boost::system::error_code ignored;
  socket_.shutdown(boost::asio::socket_base::shutdown_both, ignored);
  thread_.join();
}

std::string ScriptedStunServer::address() const {
  return "[::1]:" + std::to_string(socket_.local_endpoint().port());
}

void ScriptedStunServer::serve() {
  std::array<std::uint8_t, 2048> request{};
  std::array<std::uint8_t, 2048> response{};
  for (;;) {
    boost::asio::ip::udp::endpoint sender;
    boost::system::error_code error;
    const std::size_t size = socket_.receive_from(boost::asio::buffer(request), sender, 0, error);
    if (error || stopping_) return;
    if (answer_ == Answer::Silence) continue;
    StunAgent agent;
    stun_agent_init(&agent, kKnownAttributes, STUN_COMPATIBILITY_RFC5389, STUN_AGENT_USAGE_IGNORE_CREDENTIALS);
    StunMessage incoming;
    if (stun_agent_validate(&agent, &incoming, request.data(), size, nullptr, nullptr) != STUN_VALIDATION_SUCCESS) {
      continue;
    }
    StunMessage outgoing;
    stun_agent_init_response(&agent, &outgoing, response.data(), response.size(), &incoming);
    sockaddr_storage mapped{};
    socklen_t mapped_length = 0;
    if (answer_ == Answer::Ipv4Address) {
      auto& v4 = reinterpret_cast<sockaddr_in&>(mapped);
      v4.sin_family = AF_INET;
      v4.sin_port = htons(3478);
      v4.sin_addr.s_addr = htonl(0xC0000207);  // 192.0.2.7
      mapped_length = sizeof v4;
    } else {
      auto& v6 = reinterpret_cast<sockaddr_in6&>(mapped);
      v6.sin6_family = AF_INET6;
      v6.sin6_port = htons(sender.port());
      const auto bytes = sender.address().to_v6().to_bytes();
      std::memcpy(&v6.sin6_addr, bytes.data(), bytes.size());
      mapped_length = sizeof v6;
    }
    stun_message_append_xor_addr(&outgoing, STUN_ATTRIBUTE_XOR_MAPPED_ADDRESS, reinterpret_cast<sockaddr_storage*>(&mapped),
                                 mapped_length);
    const std::size_t length = stun_agent_finish_message(&agent, &outgoing, nullptr, 0);
    socket_.send_to(boost::asio::buffer(response.data(), length), sender, 0, error);
  }
}

}  // namespace marovane::common::testing
