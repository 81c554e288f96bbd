#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vqx::socket_client {

// Whether the text is an IPv6 literal, bare or in brackets with a port. A text with a single
// colon never is: every IPv6 address has two or more.
bool is_ipv6_literal(std::string_view text);

// The host with ":" and the port added when it names none: a bare IPv6 literal is bracketed
// first; a text with a colon (host:port, [IPv6]:port, other IPv6 forms) stays as it is.
std::string host_with_default_port(std::string_view host, std::int32_t port);

// host:port with the port moved by `offset`; the text unchanged when it has no usable port.
std::string offset_port(std::string_view host_port, std::int32_t offset);

}  // namespace vqx::socket_client
