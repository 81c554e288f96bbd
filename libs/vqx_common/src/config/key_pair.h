#pragma once

#include <optional>

#include "config/config.h"
#include "password_security/fallback_key.h"

namespace vqx::config {

// The device key pair, from the process-wide cache, else from the Config file; when neither
// holds one a new pair is generated, cached and stored into the process-wide Config by a
// background thread that the caller does not wait for (so a caller that holds the Config
// write lock cannot block on it). Lock order: Config record, then this cache.
KeyPair get_key_pair();

// The key pair for opening secrets: the cached one, else the Config file's (then cached);
// nullopt when neither has one. Never generates a pair.
std::optional<KeyPair> find_key_pair_for_opening();

// Empties the cache when it holds a pair other than `current` (the record's pair after a
// whole-record replace). Takes only the cache's mutex: call it after the record's lock is
// released.
void forget_key_pair_unless(const KeyPair& current);

// Waits until the key pairs generated so far are stored; a short-lived process runs it
// before it exits so that a new pair is not lost with it.
void wait_for_pending_key_pair_stores();

// The device key pair's public key as the fallback key of sealed secrets: get_key_pair's for
// sealing, find_key_pair_for_opening's for opening. Pass it to every seal and open.
const password_security::FallbackKey& device_key_fallback();

}  // namespace vqx::config
