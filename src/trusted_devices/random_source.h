#pragma once

#include <cstdint>
#include <span>

// Where grant generations come from. Tests put in a source that fails to start, or one that
// gives known bytes.
namespace marovane::trusted_devices {

class RandomSource {
 public:
  virtual ~RandomSource() = default;
  // Starts the source; false when it cannot give secure random bytes.
  virtual bool start() = 0;
  virtual void fill(std::span<std::uint8_t> out) = 0;
};

// The process's source: libsodium unless a test installed another (nullptr restores it).
RandomSource& random_source();
void set_random_source(RandomSource* source);

}  // namespace marovane::trusted_devices
