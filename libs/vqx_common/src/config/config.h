#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "config/config2.h"
#include "config/config_file_error.h"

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
  // Builds the process-wide record on its first use: the permanent-password storage checked
  // (a legacy one opened), the ID opened from `enc_id`, or made and stored when it is invalid.
  static Config after_load();
  // Writes `record` to the file: the ID and a plain password sealed, an invalid password
  // storage dropped. Failures are logged and their text given back; nullopt once the file holds
  // the record. The caller holds the process-wide write lock when it stores that record.
  static std::optional<std::string> store(const Config& record);

  // Options (forced, then stored in Config2, then default).
  // The effective value of an option; "" when no layer has the key.
  static std::string get_option(std::string_view key);
  // Every effective option at once.
  static std::map<std::string, std::string> get_options();
  // Sets one stored option; an empty, default or forced value removes the stored entry.
  static void set_option(const std::string& key, const std::string& value);
  // Replaces the whole stored layer with the entries worth storing.
  static void set_options(std::map<std::string, std::string> options);

  // Single fields of the records; setters store only on change.
  static std::string get_id();
  static void set_id(const std::string& id);
  static std::int32_t get_nat_type();
  static void set_nat_type(std::int32_t nat_type);
  // The configuration serial, never below 3.
  static std::int32_t get_serial();
  static bool get_key_confirmed();
  static void set_key_confirmed(bool confirmed);
  static std::string get_unlock_pin();
  static void set_unlock_pin(const std::string& pin);
  // The whole record. set() replaces it when anything differs and stores the file: true then,
  // false when nothing differed; when the store fails the record keeps its old values and the
  // failure's text is given.
  static Config get();
  static Result<bool, std::string> set(const Config& record);

  // The proxy in force: forced, then stored, then default; nullopt for a direct connection.
  static std::optional<Socks5Server> get_socks();
  static void set_socks(const std::optional<Socks5Server>& socks);

  // Permanent password.
  struct PasswordStorageAndSalt {
    std::string storage;
    std::string salt;
  };
  static PasswordStorageAndSalt get_password_storage_and_salt();
  static bool has_permanent_password();
  static bool uses_preset_password();
  // True when `password` is in force afterwards; false when changing it is disabled or the
  // storage could not be made.
  static bool set_permanent_password(const std::string& password);
  // The salt; one is made and kept when there is none yet.
  static std::string get_salt();
  // Replaces the salt, except while a hashed password relies on the one on record (logged).
  static void set_salt(const std::string& salt);
  // Why `set_salt` would refuse this salt now ("Refusing to set salt because permanent password
  // is hashed"); none when it would take it or it is the salt on record.
  static std::optional<std::string> salt_change_refusal(const std::string& salt);
};

// The record a TOML document holds. Every field that is missing or of another kind reads as
// its default (a map keeps its entries that have their kind); only invalid TOML or a key given
// twice rejects the document. The fields of another kind are noted in `unread` when given.
Result<Config, ConfigFileError> decode_config(const std::string& toml_text, UnreadFields* unread = nullptr);

// The record as the text of its file; `id` is never written.
std::string encode_config(const Config& record);

Result<Config, ConfigFileError> read_config_file(const std::filesystem::path& path, UnreadFields* unread = nullptr);
std::optional<ConfigFileError> write_config_file(const std::filesystem::path& path, const Config& record);

}  // namespace vqx::config
