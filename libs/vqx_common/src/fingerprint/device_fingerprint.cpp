#include "fingerprint/device_fingerprint.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <memory>
#include <new>

#include "config/config.h"

namespace vqx::fingerprint {

namespace {

using Block = std::array<std::uint8_t, 16>;
constexpr std::size_t kTailBytes = 32;

// The facts of this process, gathered at the first call and never refreshed; the device ID is
// the one the configuration keeps.
const device::DeviceFacts& this_device_facts() {
  static const device::DeviceFacts facts =
      device::gather_device_facts(device::system_device_fact_sources([] { return config::Config::get_id(); }));
  return facts;
}

// Failures here can only be allocation failures inside the library.
void check(int ok) {
  if (ok != 1) throw std::bad_alloc();
}

void append_sha512(std::string_view data, std::vector<std::uint8_t>& out) {
  std::array<std::uint8_t, 64> digest{};
  unsigned int size = 0;
  check(EVP_Digest(data.data(), data.size(), digest.data(), &size, EVP_sha512(), nullptr));
  out.insert(out.end(), digest.begin(), digest.begin() + size);
}

// One block through AES-128 with no chaining and no padding.
void append_encrypted(const FingerprintKey& key, const Block& block, std::vector<std::uint8_t>& out) {
  std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
  if (!context) throw std::bad_alloc();
  check(EVP_EncryptInit_ex(context.get(), EVP_aes_128_ecb(), nullptr, key.data(), nullptr));
  check(EVP_CIPHER_CTX_set_padding(context.get(), 0));
  Block sealed{};
  int written = 0;
  check(EVP_EncryptUpdate(context.get(), sealed.data(), &written, block.data(), static_cast<int>(block.size())));
  out.insert(out.end(), sealed.begin(), sealed.begin() + written);
}

}  // namespace

std::vector<std::uint8_t> build_device_fingerprint(const device::DeviceFacts& facts,
                                                   const std::vector<std::string>& fact_names,
                                                   const FingerprintKey& key) {
  std::string text;
  for (const auto& name : fact_names) {
    if (const std::string* fact = facts.fact(name)) text += *fact;
  }
  const std::size_t hashed = text.size() > kTailBytes ? text.size() - kTailBytes : 0;
  const std::string_view tail = std::string_view(text).substr(hashed);

  std::vector<std::uint8_t> out;
  out.reserve(96);
  append_sha512(std::string_view(text).substr(0, hashed), out);
  if (tail.empty()) return out;

  // A holds what B cannot: the whole tail up to 16 bytes, else what precedes B's last 16.
  Block a{};
  Block b{};
  const std::size_t in_a = tail.size() <= 16 ? tail.size() : tail.size() - 16;
  std::copy_n(tail.begin(), in_a, a.begin());
  if (tail.size() > 16) std::copy_n(tail.end() - 16, 16, b.begin());
  append_encrypted(key, a, out);
  append_encrypted(key, b, out);
  OPENSSL_cleanse(a.data(), a.size());
  OPENSSL_cleanse(b.data(), b.size());
  return out;
}

std::vector<std::uint8_t> build_device_fingerprint(const std::vector<std::string>& fact_names) {
  FingerprintKey key = fingerprint_key();
  auto fingerprint = build_device_fingerprint(this_device_facts(), fact_names, key);
  OPENSSL_cleanse(key.data(), key.size());
  return fingerprint;
}

}  // namespace vqx::fingerprint
