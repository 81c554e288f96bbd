#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/result.h"
#include "url/url_error.h"

namespace vqx::url {

// The host of a URL. Domains of special schemes are lower-cased ASCII; opaque hosts (any other
// scheme) keep their text, percent-encoded where the standard asks.
struct Host {
  enum class Type { Domain, Ipv4, Ipv6, Opaque, Empty };
  Type type = Type::Empty;
  std::string text;              // a domain or an opaque host
  std::uint32_t ipv4 = 0;
  std::array<std::uint16_t, 8> ipv6{};

  // The host as a URL writes it: IPv6 in brackets.
  std::string serialize() const;
  // The host as a name: IPv6 without brackets.
  std::string name() const;
  bool operator==(const Host&) const = default;
};

// Parses the host part of an authority; `special` selects the rules of the special schemes.
Result<Host, UrlErrorKind> parse_host(std::string_view input, bool special);

// A bare IPv6 address (no brackets) in the standard's syntax.
Result<std::array<std::uint16_t, 8>, UrlErrorKind> parse_ipv6(std::string_view input);
std::string serialize_ipv6(const std::array<std::uint16_t, 8>& groups);
std::string serialize_ipv4(std::uint32_t address);

}  // namespace vqx::url
