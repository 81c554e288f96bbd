#include "base/base64.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>
#include <vector>

namespace vqx {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes bytes_of(std::string_view text) { return {text.begin(), text.end()}; }

TEST(Base64, DecodesOnlyWholePaddedStandardText) {
  EXPECT_EQ(encode_base64(bytes_of("any carnal pleas")), "YW55IGNhcm5hbCBwbGVhcw==");
  EXPECT_EQ(decode_base64("YW55IGNhcm5hbCBwbGVhcw=="), bytes_of("any carnal pleas"));
  EXPECT_EQ(decode_base64(""), Bytes{});
  for (const char* bad : {"YW55IGNhcm5hbCBwbGVhcw", "YW55 IGNh", "YW55-_", "YW55IGNhcm5hbCBwbGVhcw==x"}) {
    EXPECT_EQ(decode_base64(bad), std::nullopt) << bad;
  }
}

}  // namespace
}  // namespace vqx
