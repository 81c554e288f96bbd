#include "config/key_pair.h"

#include <sodium.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "base/sodium_ready.h"
#include "config/config_record.h"
#include "config/key_pair_cache.h"
#include "config/stored_secret.h"
#include "log/log.h"
#include "password_security/encrypt_secret.h"

namespace vqx::config {

KeyPairCache& key_pair_cache() {
  static KeyPairCache instance;
  return instance;
}

namespace {

// Background stores still running, so a process (or a test) can wait for them before it ends.
struct PendingStores {
  std::mutex mutex;
  std::condition_variable done;
  int count = 0;
};

PendingStores& pending() {
  static PendingStores instance;
  return instance;
}

KeyPair generate_key_pair() {
  vqx::ensure_sodium_ready();
  unsigned char seed[crypto_sign_SEEDBYTES];
  randombytes_buf(seed, sizeof seed);
  KeyPair pair;
  pair.secret_key.resize(crypto_sign_SECRETKEYBYTES);
  pair.public_key.resize(crypto_sign_PUBLICKEYBYTES);
  crypto_sign_seed_keypair(pair.public_key.data(), pair.secret_key.data(), seed);
  sodium_memzero(seed, sizeof seed);
  return pair;
}

void store_in_background(const KeyPair& pair) {
  {
    std::lock_guard lock(pending().mutex);
    ++pending().count;
  }
  std::thread([pair = KeyPair(pair)]() mutable {
    config_record().write([&](Config& record) {
      record.key_pair = pair;
      Config::store(record);
    });
    sodium_memzero(pair.secret_key.data(), pair.secret_key.size());
    std::lock_guard lock(pending().mutex);
    --pending().count;
    pending().done.notify_all();
  }).detach();
}

// The file's pair when it has a secret key.
std::optional<KeyPair> stored_key_pair(const Config& record) {
  if (record.key_pair.secret_key.empty()) return std::nullopt;
  return record.key_pair;
}

class DevicePublicKey final : public password_security::FallbackKey {
 public:
  std::vector<std::uint8_t> for_sealing() const override { return get_key_pair().public_key; }

  std::optional<std::vector<std::uint8_t>> for_opening() const override {
    auto pair = find_key_pair_for_opening();
    if (!pair) return std::nullopt;
    sodium_memzero(pair->secret_key.data(), pair->secret_key.size());
    return std::move(pair->public_key);
  }
};

}  // namespace

KeyPair get_key_pair() {
  std::optional<Config> generated_for;  // the file's record, when a pair was made for it
  KeyPair pair;
  {
    std::lock_guard lock(key_pair_cache().mutex);
    if (key_pair_cache().pair) return *key_pair_cache().pair;
    Config from_file = Config::load();
    if (auto stored = stored_key_pair(from_file)) {
      pair = std::move(*stored);
    } else {
      pair = generate_key_pair();
      store_in_background(pair);
      generated_for = std::move(from_file);
    }
    key_pair_cache().pair = pair;
  }
  // The ID as the rest of the log shows it, opened from its sealed form. Opened only once the
  // cache is free: opening may need the device key itself (the machine key's fallback).
  if (generated_for) {
    const OpenedSecret id = decrypt_or_original(generated_for->enc_id, password_security::kStoredSecretVersion);
    vqx::log::get("vqx_common::config")
        ->info("Generated new keypair for id: {}", id.decrypted ? id.value : generated_for->id);
  }
  return pair;
}

std::optional<KeyPair> find_key_pair_for_opening() {
  std::lock_guard lock(key_pair_cache().mutex);
  if (!key_pair_cache().pair) key_pair_cache().pair = stored_key_pair(Config::load());
  return key_pair_cache().pair;
}

void forget_key_pair_unless(const KeyPair& current) {
  std::lock_guard lock(key_pair_cache().mutex);
  if (!key_pair_cache().pair || *key_pair_cache().pair == current) return;
  key_pair_cache().pair.reset();
  const auto logger = vqx::log::get("vqx_common::config");
  if (logger->should_log(spdlog::level::info)) logger->info("key pair cache invalidated");
}

void wait_for_pending_key_pair_stores() {
  std::unique_lock lock(pending().mutex);
  pending().done.wait(lock, [] { return pending().count == 0; });
}

const password_security::FallbackKey& device_key_fallback() {
  static const DevicePublicKey fallback;
  return fallback;
}

}  // namespace vqx::config
