#pragma once

#include <charconv>
#include <string_view>
#include <system_error>

namespace vqx {

// The whole text as a number of T; false (and `value` unchanged) for anything else, a sign,
// space or trailing character included where T does not allow it.
template <class T>
bool parse_number(std::string_view text, T& value) {
  T parsed{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
  if (error != std::errc() || end != text.data() + text.size()) return false;
  value = parsed;
  return true;
}

}  // namespace vqx
