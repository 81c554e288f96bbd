#include "common/stun_binding.h"

#include <netinet/in.h>
#include <stun/stunagent.h>
#include <stun/usages/bind.h>
#include <sys/socket.h>

#include <array>
#include <cstring>

namespace marovane::common {
namespace {

constexpr const char* kSoftware = "Marovane IPv6 probe";
constexpr std::uint16_t kKnownAttributes[] = {STUN_ATTRIBUTE_MAPPED_ADDRESS, STUN_ATTRIBUTE_XOR_MAPPED_ADDRESS,
                                              STUN_ATTRIBUTE_SOFTWARE,       STUN_ATTRIBUTE_FINGERPRINT,
                                              STUN_ATTRIBUTE_ERROR_CODE,     STUN_ATTRIBUTE_ALTERNATE_SERVER,
                                              0};

boost::asio::ip::udp::endpoint endpoint_of(const sockaddr_storage& address) {
  if (address.ss_family == AF_INET6) {
    const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
    std::array<unsigned char, 16> bytes{};
    std::memcpy(bytes.data(), &v6.sin6_addr, bytes.size());
    return {boost::asio::ip::address_v6(bytes, v6.sin6_scope_id), ntohs(v6.sin6_port)};
  }
  const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
  return {boost::asio::ip::address_v4(ntohl(v4.sin_addr.s_addr)), ntohs(v4.sin_port)};
}

}  // namespace

struct StunBinding::Agent {
  StunAgent agent;
  StunMessage message;
  std::array<std::uint8_t, STUN_MAX_MESSAGE_SIZE> buffer;
};

StunBinding::StunBinding() : agent_(new Agent()) {
  stun_agent_init(&agent_->agent, kKnownAttributes, STUN_COMPATIBILITY_RFC5389, STUN_AGENT_USAGE_ADD_SOFTWARE);
  stun_agent_set_software(&agent_->agent, kSoftware);
}

StunBinding::~StunBinding() { delete agent_; }

std::vector<std::uint8_t> StunBinding::request() {
  const std::size_t length =
      stun_usage_bind_create(&agent_->agent, &agent_->message, agent_->buffer.data(), agent_->buffer.size());
  return {agent_->buffer.begin(), agent_->buffer.begin() + static_cast<std::ptrdiff_t>(length)};
}

StunBinding::Reading StunBinding::read(std::span<const std::uint8_t> datagram) {
  StunMessage answer;
  if (stun_agent_validate(&agent_->agent, &answer, datagram.data(), datagram.size(), nullptr, nullptr) !=
      STUN_VALIDATION_SUCCESS) {
    return {};
  }
  sockaddr_storage mapped{};
  socklen_t mapped_length = sizeof mapped;
  sockaddr_storage alternate{};
  socklen_t alternate_length = sizeof alternate;
  switch (stun_usage_bind_process(&answer, reinterpret_cast<sockaddr*>(&mapped), &mapped_length,
                                  reinterpret_cast<sockaddr*>(&alternate), &alternate_length)) {
    case STUN_USAGE_BIND_RETURN_SUCCESS:
      return {Read::Answer, endpoint_of(mapped), {}};
    case STUN_USAGE_BIND_RETURN_ERROR:
    case STUN_USAGE_BIND_RETURN_ALTERNATE_SERVER: {
      int code = 0;
      (void)stun_message_find_error(&answer, &code);
      return {Read::Error, {}, "STUN error response " + std::to_string(code)};
    }
    default:
      break;
  }
  return {};
}

}  // namespace marovane::common
