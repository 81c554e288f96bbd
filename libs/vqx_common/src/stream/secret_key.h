#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace vqx::stream {

// 32 bytes of key material that are wiped, in a way the compiler may not drop, whenever the
// key is released, replaced or moved from.
class SecretKey {
 public:
  static constexpr std::size_t kSize = 32;

  SecretKey() = default;
  explicit SecretKey(std::span<const std::uint8_t, kSize> bytes);
  SecretKey(const SecretKey& other) : SecretKey(other.view()) {}
  SecretKey(SecretKey&& other) noexcept;
  SecretKey& operator=(const SecretKey& other);
  SecretKey& operator=(SecretKey&& other) noexcept;
  ~SecretKey() { wipe(); }

  std::span<const std::uint8_t, kSize> view() const { return bytes_; }
  std::span<std::uint8_t, kSize> mutable_view() { return bytes_; }
  void wipe();

 private:
  std::array<std::uint8_t, kSize> bytes_{};
};

}  // namespace vqx::stream
