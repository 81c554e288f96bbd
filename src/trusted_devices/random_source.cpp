#include "trusted_devices/random_source.h"

#include <sodium.h>

#include <atomic>

namespace marovane::trusted_devices {
namespace {

class SodiumRandom final : public RandomSource {
 public:
  bool start() override { return sodium_init() >= 0; }
  void fill(std::span<std::uint8_t> out) override { randombytes_buf(out.data(), out.size()); }
};

std::atomic<RandomSource*> installed{nullptr};

}  // namespace

RandomSource& random_source() {
  static SodiumRandom sodium;
  RandomSource* source = installed.load();
  return source != nullptr ? *source : sodium;
}

void set_random_source(RandomSource* source) { installed.store(source); }

}  // namespace marovane::trusted_devices
