#include "password_security/totp.h"

#include <gcrypt.h>
#include <sodium.h>

#include <array>
#include <cctype>

#include "base/sodium_ready.h"

namespace vqx::password_security {

namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567";
constexpr std::size_t kDigits = 6;
constexpr std::size_t kSha1Size = 20;

// A library's use of libgcrypt initialises it only when the program (or another library) has not.
void ensure_gcrypt_ready() {
  static const bool ready = [] {
    if (gcry_control(GCRYCTL_INITIALIZATION_FINISHED_P) == 0) {
      gcry_check_version(nullptr);
      gcry_control(GCRYCTL_DISABLE_SECMEM, 0);
      gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
    }
    return true;
  }();
  (void)ready;
}

}  // namespace

std::string encode_base32(std::span<const std::uint8_t> bytes) {
  std::string text;
  text.reserve((bytes.size() * 8 + 4) / 5);
  std::uint32_t buffer = 0;
  int bits = 0;
  for (const std::uint8_t byte : bytes) {
    buffer = (buffer << 8) | byte;
    bits += 8;
    while (bits >= 5) {
      bits -= 5;
      text += kAlphabet[(buffer >> bits) & 0x1F];
    }
  }
  if (bits > 0) text += kAlphabet[(buffer << (5 - bits)) & 0x1F];
  return text;
}

std::optional<std::vector<std::uint8_t>> decode_base32(std::string_view text) {
  std::vector<std::uint8_t> bytes;
  std::uint32_t buffer = 0;
  int bits = 0;
  for (const char c : text) {
    if (c == '=' || c == ' ' || c == '-') continue;
    const auto at = kAlphabet.find(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    if (at == std::string_view::npos) return std::nullopt;
    buffer = (buffer << 5) | static_cast<std::uint32_t>(at);
    bits += 5;
    if (bits >= 8) {
      bits -= 8;
      bytes.push_back(static_cast<std::uint8_t>((buffer >> bits) & 0xFF));
    }
  }
  if (bytes.empty()) return std::nullopt;
  return bytes;
}

std::string totp_code(std::span<const std::uint8_t> key, std::int64_t unix_seconds) {
  std::uint64_t counter = static_cast<std::uint64_t>(unix_seconds / kTotpStepSeconds);
  std::array<unsigned char, 8> message{};
  for (int i = 7; i >= 0; --i) {
    message[static_cast<std::size_t>(i)] = static_cast<unsigned char>(counter & 0xFF);
    counter >>= 8;
  }
  ensure_gcrypt_ready();
  // The first buffer is the HMAC's key, the rest its message.
  std::array<gcry_buffer_t, 2> buffers{};
  buffers[0].size = buffers[0].len = key.size();
  buffers[0].data = const_cast<std::uint8_t*>(key.data());
  buffers[1].size = buffers[1].len = message.size();
  buffers[1].data = message.data();
  std::array<unsigned char, kSha1Size> digest{};
  if (gcry_md_hash_buffers(GCRY_MD_SHA1, GCRY_MD_FLAG_HMAC, digest.data(), buffers.data(), int(buffers.size())) != 0) {
    return {};
  }
  const unsigned offset = digest[kSha1Size - 1] & 0x0F;
  const std::uint32_t binary = (static_cast<std::uint32_t>(digest[offset] & 0x7F) << 24) |
                               (static_cast<std::uint32_t>(digest[offset + 1]) << 16) |
                               (static_cast<std::uint32_t>(digest[offset + 2]) << 8) | digest[offset + 3];
  std::string code = std::to_string(binary % 1'000'000);
  return std::string(kDigits - code.size(), '0') + code;
}

bool totp_code_matches(std::span<const std::uint8_t> key, std::string_view code, std::int64_t unix_seconds) {
  if (code.size() != kDigits) return false;
  ensure_sodium_ready();
  bool matched = false;
  // Every step is computed and compared, so the time taken says nothing about which one matched.
  for (const std::int64_t step : {-kTotpStepSeconds, std::int64_t{0}, kTotpStepSeconds}) {
    const std::string expected = totp_code(key, unix_seconds + step);
    matched = (expected.size() == kDigits && sodium_memcmp(expected.data(), code.data(), kDigits) == 0) || matched;
  }
  return matched;
}

}  // namespace vqx::password_security
