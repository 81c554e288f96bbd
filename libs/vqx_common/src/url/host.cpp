#include "url/host.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "url/percent_encoding.h"

namespace vqx::url {
namespace {

bool forbidden_host_code_point(unsigned char c) {
  switch (c) {
    case 0x00: case '\t': case '\n': case '\r': case ' ': case '#': case '/': case ':': case '<':
    case '>': case '?': case '@': case '[': case '\\': case ']': case '^': case '|':
      return true;
    default:
      return false;
  }
}

bool forbidden_domain_code_point(unsigned char c) {
  return forbidden_host_code_point(c) || c < 0x20 || c == '%' || c == 0x7F;
}

bool is_hex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return c - 'A' + 10;
}

// One part of a dotted IPv4 text: decimal, octal with a leading 0, hexadecimal after 0x.
std::optional<std::uint64_t> parse_ipv4_number(std::string_view part) {
  if (part.empty()) return std::nullopt;
  int radix = 10;
  if (part.size() >= 2 && part[0] == '0' && (part[1] == 'x' || part[1] == 'X')) {
    part.remove_prefix(2);
    radix = 16;
  } else if (part.size() >= 2 && part[0] == '0') {
    part.remove_prefix(1);
    radix = 8;
  }
  if (part.empty()) return 0;
  std::uint64_t value = 0;
  for (char c : part) {
    int digit = -1;
    if (radix == 16 && is_hex(c)) digit = hex_value(c);
    if (radix == 10 && c >= '0' && c <= '9') digit = c - '0';
    if (radix == 8 && c >= '0' && c <= '7') digit = c - '0';
    if (digit < 0) return std::nullopt;
    value = value * radix + digit;
    if (value > 0xFFFFFFFFull) value = 0x100000000ull;  // too big either way; keeps it from wrapping
  }
  return value;
}

std::vector<std::string_view> split_dots(std::string_view text) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (;;) {
    const auto dot = text.find('.', start);
    parts.push_back(text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
    if (dot == std::string_view::npos) return parts;
    start = dot + 1;
  }
}

// Whether the standard reads the domain as an IPv4 address: its last label is a number.
bool ends_in_a_number(std::string_view domain) {
  auto parts = split_dots(domain);
  if (parts.back().empty()) {
    if (parts.size() == 1) return false;
    parts.pop_back();
  }
  const std::string_view last = parts.back();
  if (!last.empty() && std::all_of(last.begin(), last.end(), [](char c) { return c >= '0' && c <= '9'; })) return true;
  if (last.size() >= 2 && last[0] == '0' && (last[1] == 'x' || last[1] == 'X')) {
    return std::all_of(last.begin() + 2, last.end(), is_hex);
  }
  return false;
}

Result<std::uint32_t, UrlErrorKind> parse_ipv4(std::string_view text) {
  auto parts = split_dots(text);
  if (parts.back().empty() && parts.size() > 1) parts.pop_back();
  if (parts.size() > 4) return UrlErrorKind::InvalidIpv4Address;
  std::vector<std::uint64_t> numbers;
  for (std::string_view part : parts) {
    const auto number = parse_ipv4_number(part);
    if (!number) return UrlErrorKind::InvalidIpv4Address;
    numbers.push_back(*number);
  }
  for (std::size_t i = 0; i + 1 < numbers.size(); ++i) {
    if (numbers[i] > 255) return UrlErrorKind::InvalidIpv4Address;
  }
  const std::uint64_t limit = 1ull << (8 * (5 - numbers.size()));
  if (numbers.back() >= limit) return UrlErrorKind::InvalidIpv4Address;
  std::uint64_t address = numbers.back();
  for (std::size_t i = 0; i + 1 < numbers.size(); ++i) address += numbers[i] << (8 * (3 - i));
  return static_cast<std::uint32_t>(address);
}

}  // namespace

Result<std::array<std::uint16_t, 8>, UrlErrorKind> parse_ipv6(std::string_view input) {
  std::array<std::uint16_t, 8> address{};
  std::size_t slot = 0;
  std::optional<std::size_t> compress;
  std::size_t i = 0;
  const auto at = [&](std::size_t k) -> char { return k < input.size() ? input[k] : '\0'; };
  constexpr auto fail = UrlErrorKind::InvalidIpv6Address;
  if (at(i) == ':') {
    if (at(i + 1) != ':') return fail;
    i += 2;
    compress = ++slot;
  }
  while (i < input.size()) {
    if (slot == 8) return fail;
    if (at(i) == ':') {
      if (compress) return fail;
      ++i;
      compress = ++slot;
      continue;
    }
    unsigned value = 0;
    std::size_t length = 0;
    while (length < 4 && is_hex(at(i))) {
      value = value * 16 + hex_value(at(i));
      ++i;
      ++length;
    }
    if (at(i) == '.') {
      if (length == 0) return fail;
      i -= length;
      if (slot > 6) return fail;
      int numbers_seen = 0;
      while (i < input.size()) {
        int ipv4_part = -1;
        if (numbers_seen > 0) {
          if (at(i) == '.' && numbers_seen < 4) {
            ++i;
          } else {
            return fail;
          }
        }
        if (!(at(i) >= '0' && at(i) <= '9')) return fail;
        while (at(i) >= '0' && at(i) <= '9') {
          const int number = at(i) - '0';
          if (ipv4_part == -1) {
            ipv4_part = number;
          } else if (ipv4_part == 0) {
            return fail;
          } else {
            ipv4_part = ipv4_part * 10 + number;
          }
          if (ipv4_part > 255) return fail;
          ++i;
        }
        address[slot] = static_cast<std::uint16_t>(address[slot] * 0x100 + ipv4_part);
        ++numbers_seen;
        if (numbers_seen == 2 || numbers_seen == 4) ++slot;
      }
      if (numbers_seen != 4) return fail;
      break;
    }
    if (at(i) == ':') {
      ++i;
      if (i >= input.size()) return fail;
    } else if (i < input.size()) {
      return fail;
    }
    address[slot] = static_cast<std::uint16_t>(value);
    ++slot;
  }
  if (compress) {
    std::size_t swaps = slot - *compress;
    slot = 7;
    while (slot != 0 && swaps > 0) {
      std::swap(address[slot], address[*compress + swaps - 1]);
      --slot;
      --swaps;
    }
  } else if (slot != 8) {
    return fail;
  }
  return address;
}

std::string serialize_ipv6(const std::array<std::uint16_t, 8>& groups) {
  // The first longest run of two or more zero groups is written as "::".
  std::size_t best_start = 8, best_length = 1;
  for (std::size_t i = 0; i < 8;) {
    if (groups[i] != 0) {
      ++i;
      continue;
    }
    std::size_t j = i;
    while (j < 8 && groups[j] == 0) ++j;
    if (j - i > best_length) {
      best_start = i;
      best_length = j - i;
    }
    i = j;
  }
  std::string out;
  static constexpr char kHex[] = "0123456789abcdef";
  for (std::size_t i = 0; i < 8; ++i) {
    if (i == best_start) {
      out += i == 0 ? "::" : ":";
      i += best_length - 1;
      continue;
    }
    std::string slot;
    for (unsigned value = groups[i]; value != 0 || slot.empty(); value /= 16) slot.insert(slot.begin(), kHex[value % 16]);
    out += slot;
    if (i != 7) out += ':';
  }
  return out;
}

std::string serialize_ipv4(std::uint32_t address) {
  return std::to_string(address >> 24) + "." + std::to_string((address >> 16) & 0xFF) + "." +
         std::to_string((address >> 8) & 0xFF) + "." + std::to_string(address & 0xFF);
}

std::string Host::serialize() const {
  switch (type) {
    case Type::Ipv4: return serialize_ipv4(ipv4);
    case Type::Ipv6: return "[" + serialize_ipv6(ipv6) + "]";
    case Type::Domain:
    case Type::Opaque: return text;
    case Type::Empty: return {};
  }
  return {};
}

std::string Host::name() const { return type == Type::Ipv6 ? serialize_ipv6(ipv6) : serialize(); }

Result<Host, UrlErrorKind> parse_host(std::string_view input, bool special) {
  Host host;
  if (!input.empty() && input.front() == '[') {
    if (input.back() != ']') return UrlErrorKind::InvalidIpv6Address;
    auto groups = parse_ipv6(input.substr(1, input.size() - 2));
    if (!groups) return groups.error();
    host.type = Host::Type::Ipv6;
    host.ipv6 = *groups;
    return host;
  }
  if (!special) {
    if (input.empty()) return host;  // the empty host
    for (unsigned char c : input) {
      if (forbidden_host_code_point(c)) return UrlErrorKind::InvalidDomainCharacter;
    }
    host.type = Host::Type::Opaque;
    host.text = percent_encode(input, EncodeSet::C0Control);
    return host;
  }
  const std::string decoded = percent_decode(input);
  std::string domain;
  for (unsigned char c : decoded) {
    // Only ASCII names are taken; international names would need a full IDNA mapping.
    if (c >= 0x80) return UrlErrorKind::IdnaError;
    domain += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  }
  if (domain.empty()) return UrlErrorKind::EmptyHost;
  for (unsigned char c : domain) {
    if (forbidden_domain_code_point(c)) return UrlErrorKind::InvalidDomainCharacter;
  }
  if (ends_in_a_number(domain)) {
    auto address = parse_ipv4(domain);
    if (!address) return address.error();
    host.type = Host::Type::Ipv4;
    host.ipv4 = *address;
    return host;
  }
  host.type = Host::Type::Domain;
  host.text = std::move(domain);
  return host;
}

}  // namespace vqx::url
