#include "protos/wire_format.h"

#include <cstdint>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "protos/tests/hex_test_util.h"

namespace vqx::protos::wire {
namespace {

using test::hex;

TEST(WireFormat, VarintLimits) {
  struct Case {
    std::string input;
    std::optional<std::uint64_t> as_64;  // none: refused
    std::optional<std::uint32_t> as_32;
  };
  const Case cases[] = {
      {"00", 0, 0},
      {"AC 02", 300, 300},
      {"FF FF FF FF 0F", 0xFFFFFFFFu, 0xFFFFFFFFu},
      {"80 80 80 80 10", 0x100000000u, std::nullopt},  // needs 33 bits
      {"80 80 80 80 80 00", 0, std::nullopt},          // six bytes for a 32-bit value
      {"FF FF FF FF FF FF FF FF FF 01", UINT64_MAX, std::nullopt},
      {"FF FF FF FF FF FF FF FF FF 02", std::nullopt, std::nullopt},     // 10th byte above 1
      {"80 80 80 80 80 80 80 80 80 80 00", std::nullopt, std::nullopt},  // 11 bytes
      {"80", std::nullopt, std::nullopt},                                // truncated
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    const auto bytes = hex(c.input);
    Reader wide(bytes);
    std::uint64_t value64 = 0;
    EXPECT_EQ(wide.varint64(value64), c.as_64.has_value());
    if (c.as_64) {
      EXPECT_EQ(value64, *c.as_64);
      EXPECT_TRUE(wide.at_end());
    }
    Reader narrow(bytes);
    std::uint32_t value32 = 0;
    EXPECT_EQ(narrow.varint32(value32), c.as_32.has_value());
    if (c.as_32) {
      EXPECT_EQ(value32, *c.as_32);
    }
  }
}

TEST(WireFormat, Utf8Validation) {
  const std::pair<std::string, bool> cases[] = {
      {"", true},
      {"41 42", true},
      {"C3 A9", true},           // é
      {"F0 9F 98 80", true},     // a four-byte character
      {"C3 28", false},          // broken continuation
      {"C0 80", false},          // overlong NUL
      {"E0 80 80", false},       // overlong
      {"ED A0 80", false},       // surrogate
      {"F4 90 80 80", false},    // above U+10FFFF
      {"E2 82", false},          // truncated
      {"80", false},             // stray continuation byte
  };
  for (const auto& [input, valid] : cases) {
    SCOPED_TRACE(input);
    EXPECT_EQ(is_utf8(hex(input)), valid);
  }
}

}  // namespace
}  // namespace vqx::protos::wire
