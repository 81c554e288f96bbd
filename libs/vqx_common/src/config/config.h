#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "config/config_file_error.h"
#include "config/expected.h"

namespace vqx::config {

// The device's Ed25519 signing key pair as libsodium makes it: the 64-byte secret key (seed
// followed by public key) and the 32-byte public key. Both empty when there is none.
struct KeyPair {
  std::vector<std::uint8_t> secret_key;
  std::vector<std::uint8_t> public_key;

  bool operator==(const KeyPair&) const = default;
};

// The identity record, stored in the app's file without suffix. `id` lives in memory only;
// the file keeps the ID sealed in `enc_id`.
struct Config {
  std::string id;
  std::string enc_id;
  std::string password;  // the permanent password's storage form
  std::string salt;
  KeyPair key_pair;
  bool key_confirmed = false;
  std::map<std::string, bool> keys_confirmed;

  bool operator==(const Config&) const = default;

  // The file's record as stored; the defaults when it is missing (silently) or cannot be read
  // (logged).
  static Config load();
  // Builds the process-wide record on its first use.
  static Config after_load();
  // Writes `record` to the file; failures are logged. The caller holds the process-wide write
  // lock when it stores that record.
  static void store(const Config& record);
};

// The record a TOML document holds. Every field that is missing or of another kind reads as
// its default; only invalid TOML or a key given twice rejects the document.
Expected<Config, ConfigFileError> decode_config(const std::string& toml_text);

// The record as the text of its file; `id` is never written.
std::string encode_config(const Config& record);

Expected<Config, ConfigFileError> read_config_file(const std::filesystem::path& path);
std::optional<ConfigFileError> write_config_file(const std::filesystem::path& path, const Config& record);

}  // namespace vqx::config
