// One-time codes against the published test vectors, and their Base32 secrets.

#include "password_security/totp.h"

#include <gtest/gtest.h>

#include <string>

namespace vqx::password_security {
namespace {

std::span<const std::uint8_t> bytes(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

TEST(TotpTest, TheRfc6238VectorsForSha1) {
  const std::string key = "12345678901234567890";
  // The RFC's eight-digit values, of which an authenticator shows the last six.
  const std::pair<std::int64_t, const char*> vectors[] = {
      {59, "287082"},         {1111111109, "081804"}, {1111111111, "050471"},
      {1234567890, "005924"}, {2000000000, "279037"}, {20000000000, "353130"},
  };
  for (const auto& [time, code] : vectors) EXPECT_EQ(totp_code(bytes(key), time), code) << time;
}

TEST(TotpTest, ACodeHoldsForOneStepEitherSide) {
  const std::string key = "12345678901234567890";
  const std::int64_t now = 1111111111;
  const std::string code = totp_code(bytes(key), now);
  const struct {
    std::int64_t at;
    bool matches;
  } cases[] = {{now, true}, {now - 30, true}, {now + 30, true}, {now - 60, false}, {now + 60, false}};
  for (const auto& c : cases) EXPECT_EQ(totp_code_matches(bytes(key), code, c.at), c.matches) << c.at;
  EXPECT_FALSE(totp_code_matches(bytes(key), code.substr(0, 5), now));
  EXPECT_FALSE(totp_code_matches(bytes(key), code + "0", now));
}

TEST(TotpTest, Base32RoundTripsAndRefusesOtherCharacters) {
  const std::pair<std::string, std::string> vectors[] = {
      {"f", "MY"}, {"fo", "MZXQ"}, {"foo", "MZXW6"}, {"foob", "MZXW6YQ"}, {"fooba", "MZXW6YTB"}, {"foobar", "MZXW6YTBOI"}};
  for (const auto& [plain, text] : vectors) {
    EXPECT_EQ(encode_base32(bytes(plain)), text);
    const auto decoded = decode_base32(text);
    ASSERT_TRUE(decoded) << text;
    EXPECT_EQ(std::string(decoded->begin(), decoded->end()), plain);
  }
  EXPECT_TRUE(decode_base32("mzxw 6ytb-oi=="));
  EXPECT_FALSE(decode_base32("MZXW1"));
  EXPECT_FALSE(decode_base32(""));
}

}  // namespace
}  // namespace vqx::password_security
