#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vqx {

// Standard Base64 (A-Z, a-z, 0-9, "+", "/") with "=" padding: the text form of sealed
// secrets. Decoding skips no character; the whole text must decode, else nullopt.
std::string encode_base64(std::span<const std::uint8_t> bytes);
std::optional<std::vector<std::uint8_t>> decode_base64(std::string_view text);

}  // namespace vqx
