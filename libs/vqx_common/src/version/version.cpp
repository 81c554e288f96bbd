#include "version/version.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <vector>

namespace vqx::version {

namespace {

// A signed 64-bit decimal integer: an optional '+' or '-', then digits only, in range.
std::optional<std::int64_t> read_integer(std::string_view text) {
  std::string_view digits = text;
  if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) digits.remove_prefix(1);
  if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  const std::string_view number = text.front() == '-' ? text : digits;
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
  if (error != std::errc() || end != number.data() + number.size()) return std::nullopt;
  return value;
}

struct VersionParts {
  std::vector<std::int64_t> parts;  // every dotted piece, 0 where it does not read
  std::int64_t suffix = 0;          // 0 when absent or not a number
};

VersionParts split_version(std::string_view text) {
  VersionParts version;
  const auto hyphen = text.find('-');
  const std::string_view main = text.substr(0, hyphen);
  if (hyphen != std::string_view::npos) {
    const std::string_view rest = text.substr(hyphen + 1);
    version.suffix = read_integer(rest.substr(0, rest.find('-'))).value_or(0);
  }
  std::size_t start = 0;
  for (;;) {
    const auto dot = main.find('.', start);
    version.parts.push_back(read_integer(main.substr(start, dot - start)).value_or(0));
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  return version;
}

// Two's-complement wrapping, which signed arithmetic does not give.
std::int64_t wrap(std::uint64_t value) { return static_cast<std::int64_t>(value); }
std::uint64_t bits(std::int64_t value) { return static_cast<std::uint64_t>(value); }

}  // namespace

std::int64_t version_number(std::string_view text) {
  const VersionParts version = split_version(text);
  std::uint64_t number = 0;
  for (const std::int64_t part : version.parts) number = number * 1000 + bits(part);
  number += 9 * bits(version.parts.back());
  number += bits(version.suffix);
  return wrap(number);
}

std::strong_ordering compare_versions(std::string_view left, std::string_view right) {
  const VersionParts a = split_version(left);
  const VersionParts b = split_version(right);
  const std::size_t count = std::max(a.parts.size(), b.parts.size());
  for (std::size_t i = 0; i < count; ++i) {
    const std::int64_t x = i < a.parts.size() ? a.parts[i] : 0;
    const std::int64_t y = i < b.parts.size() ? b.parts[i] : 0;
    if (x != y) return x <=> y;
  }
  return a.suffix <=> b.suffix;
}

}  // namespace vqx::version
